#include "core/loaders/lib3ds_adapter.h"

#include <lib3ds/io.h>
#include <lib3ds/tracks.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vyk {
namespace lib3ds_adapter {

namespace {

template <typename T>
std::vector<T*> list(T* first)
{
    std::vector<T*> out;
    for (T* p = first; p; p = p->next)
        out.push_back(p);
    return out;
}

void copy_name(char (&dest)[64], const char* src)
{
    std::strncpy(dest, src ? src : "", sizeof dest - 1);
    dest[sizeof dest - 1] = '\0';
}

size_t count_nodes(Lib3dsNode* first)
{
    size_t n = 0;
    for (Lib3dsNode* p = first; p; p = p->next)
        n += 1 + count_nodes(p->childs);
    return n;
}

// Chunk kinds the walk looks into.
constexpr uint16_t MAIN = 0x4D4D, MDATA = 0x3D3D, NAMED_OBJECT = 0x4000, TRI_OBJECT = 0x4100,
                   POINT_ARRAY = 0x4110, POINT_FLAGS = 0x4111, FACE_ARRAY = 0x4120,
                   MSH_MAT_GROUP = 0x4130, TEX_VERTS = 0x4140, SMOOTH_GROUP = 0x4150,
                   KFDATA = 0xB000, FIRST_NODE_TAG = 0xB001, LAST_NODE_TAG = 0xB007,
                   FIRST_TRACK_TAG = 0xB020, LAST_TRACK_TAG = 0xB02A, LIGHT = 0x4600,
                   SPOTLIGHT = 0x4610, CAMERA = 0x4700, MAT_ENTRY = 0xAFFF, NODE_HDR = 0xB010,
                   NODE_ID = 0xB030, MORPH_TRACK = 0xB026, KFHDR = 0xB00A, INSTANCE_NAME = 0xB011, MAT_NAME = 0xA000,
                   MAP_NAME = 0xA300;

// Material sub-chunks lib3ds reads as lists of chunks: colours, percentages and maps.
bool is_material_container(uint16_t id)
{
    static const uint16_t containers[] = {
        0xA010, 0xA020, 0xA030,                                          // colours
        0xA040, 0xA041, 0xA050, 0xA052, 0xA053, 0xA084,                  // percentages
        0xA200, 0xA204, 0xA210, 0xA220, 0xA230, 0xA33A, 0xA33C, 0xA33D,  // maps
        0xA33E, 0xA340, 0xA342, 0xA344, 0xA346, 0xA348, 0xA34A, 0xA34C,  // their masks
    };
    for (uint16_t c : containers)
        if (c == id)
            return true;
    return false;
}

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool text_fits(const unsigned char* p, const unsigned char* end, long most);

// The bytes each key of a track carries after its frame, flags and spline parameters; -1 for
// the morph track, whose keys end in a name.
long key_value_size(uint16_t track)
{
    switch (track) {
    case 0xB020:  // position
    case 0xB022:  // scale
    case 0xB025:  // colour
        return 12;
    case 0xB021:  // rotation: an angle and an axis
        return 16;
    case 0xB023:  // field of view
    case 0xB024:  // roll
    case 0xB027:  // hotspot
    case 0xB028:  // falloff
        return 4;
    case MORPH_TRACK:
        return -1;
    default:  // hide: the key alone
        return 0;
    }
}

// A key track: flags, eight unknown bytes, a key count, then the keys, each a frame, flags, one
// float per spline parameter the flags name (lib3ds's five LIB3DS_USE_ bits) and its value. All
// keys must lie inside the chunk: lib3ds reads as many as the count says, from whatever follows.
bool track_keys_fit(uint16_t track, const unsigned char* body, const unsigned char* end)
{
    if (end - body < 14)
        return false;
    const uint32_t count = u32(body + 10);
    const long value = key_value_size(track);
    const unsigned char* p = body + 14;
    for (uint32_t k = 0; k < count; ++k) {
        if (end - p < 6)
            return false;
        const uint16_t flags = u16(p + 4);
        p += 6;
        for (int bit = 0; bit < 5; ++bit)
            if (flags & (1u << bit))
                p += 4;
        if (p > end)
            return false;
        if (value < 0) {
            if (!text_fits(p, end, 63))
                return false;
            p += std::strlen(reinterpret_cast<const char*>(p)) + 1;
        } else if (end - p < value) {
            return false;
        } else {
            p += value;
        }
    }
    return true;
}

// What the walk knows of the mesh it is inside.
struct MeshState {
    bool has_points = false;
    uint32_t points = 0;
    uint32_t faces = 0;
};

// Walks the chunks of [begin, end), each of which must lie inside it.
bool walk(const unsigned char* begin, const unsigned char* end, MeshState* mesh, int depth);

// The length of the zero-ended text at p, or -1 when it runs past end.
long text_length(const unsigned char* p, const unsigned char* end)
{
    const void* zero = std::memchr(p, 0, static_cast<size_t>(end - p));
    return zero ? static_cast<const unsigned char*>(zero) - p : -1;
}

// Whether the zero-ended text at p ends inside [p, end) and fits lib3ds's buffer of at most
// `most` characters. A text that does not fails the whole read, and lib3ds then leaks what it
// had read before it.
bool text_fits(const unsigned char* p, const unsigned char* end, long most)
{
    const long length = p <= end ? text_length(p, end) : -1;
    return length >= 0 && length <= most;
}

bool check_chunk(uint16_t id, const unsigned char* body, const unsigned char* end,
                 MeshState* mesh, int depth)
{
    const size_t size = static_cast<size_t>(end - body);
    switch (id) {
    case KFHDR:  // a revision, the file's name, its frame count
        return size >= 2 && text_fits(body + 2, end, 12);
    case NODE_HDR: {  // a name, two words of flags and the parent's id
        const long name = text_length(body, end);
        return text_fits(body, end, 63) && size >= static_cast<size_t>(name) + 1 + 6;
    }
    case INSTANCE_NAME:
    case MAT_NAME:
    case MAP_NAME:
        return text_fits(body, end, 63);
    case MAIN:
    case MDATA:
        return walk(body, end, nullptr, depth + 1);
    case NAMED_OBJECT: {
        const long name = text_length(body, end);
        return name >= 0 && name <= 63 && walk(body + name + 1, end, nullptr, depth + 1);
    }
    case TRI_OBJECT: {
        MeshState state;
        return walk(body, end, &state, depth + 1);
    }
    case KFDATA:
    case MAT_ENTRY:
        return walk(body, end, nullptr, depth + 1);
    // lib3ds reads the fixed fields (position; for a spot light its target and cones; for a
    // camera its target, roll and field of view), then the chunks that follow them.
    case LIGHT:
        return size >= 12 && walk(body + 12, end, nullptr, depth + 1);
    case SPOTLIGHT:
        return size >= 20 && walk(body + 20, end, nullptr, depth + 1);
    case CAMERA:
        return size >= 32 && walk(body + 32, end, nullptr, depth + 1);
    default:
        break;
    }
    if (is_material_container(id))
        return walk(body, end, nullptr, depth + 1);
    if (id >= FIRST_NODE_TAG && id <= LAST_NODE_TAG)
        return walk(body, end, nullptr, depth + 1);
    if (id >= FIRST_TRACK_TAG && id <= LAST_TRACK_TAG)
        return track_keys_fit(id, body, end);
    if (!mesh)
        return true;
    switch (id) {
    case POINT_ARRAY:
    case POINT_FLAGS:
    case TEX_VERTS: {
        if (size < 2)
            return false;
        const uint32_t count = u16(body);
        const size_t each = id == POINT_ARRAY ? 12 : id == TEX_VERTS ? 8 : 2;
        if (2 + each * count > size)
            return false;
        if (id == POINT_ARRAY) {
            mesh->has_points = true;
            mesh->points = count;
        }
        return true;
    }
    case FACE_ARRAY: {
        if (size < 2 || !mesh->has_points)
            return false;
        const uint32_t count = u16(body);
        if (2 + 8ul * count > size)
            return false;
        for (uint32_t f = 0; f < count; ++f)
            for (int k = 0; k < 3; ++k)
                if (u16(body + 2 + 8 * f + 2 * k) >= mesh->points)
                    return false;
        mesh->faces = count;
        return walk(body + 2 + 8ul * count, end, mesh, depth + 1);
    }
    case MSH_MAT_GROUP: {
        const long name = text_length(body, end);
        if (name < 0 || name > 63 || static_cast<size_t>(name) + 3 > size)
            return false;
        const unsigned char* p = body + name + 1;
        const uint32_t count = u16(p);
        if (static_cast<size_t>(name) + 3 + 2ul * count > size)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (u16(p + 2 + 2 * i) >= mesh->faces)
                return false;
        return true;
    }
    case SMOOTH_GROUP:
        return 4ul * mesh->faces <= size;
    default:
        return true;
    }
}

bool walk(const unsigned char* begin, const unsigned char* end, MeshState* mesh, int depth)
{
    if (depth > 16)
        return false;
    const unsigned char* p = begin;
    // lib3ds reads a chunk header wherever a container has bytes left, even fewer than a
    // header's six: the rest of it then comes from beyond the container, and a length of 0
    // there would hold lib3ds in place for ever. Such a tail is refused.
    while (p < end) {
        if (end - p < 6)
            return false;
        const uint16_t id = u16(p);
        const uint32_t length = u32(p + 2);
        if (length < 6 || length > static_cast<size_t>(end - p))
            return false;
        if (!check_chunk(id, p + 6, p + length, mesh, depth))
            return false;
        p += length;
    }
    return true;
}

// lib3ds places each node under the node its header names as parent, and moves the nodes
// already read that name it under it: a node that is its own ancestor sends it round the
// loop until the stack runs out. The ids are unique in a well-formed file and the parent
// links end at a root. [begin, end) holds the main chunk's body, already walked.
bool node_links_end_at_roots(const unsigned char* begin, const unsigned char* end)
{
    std::map<uint32_t, uint32_t> parent_of;
    for (const unsigned char* p = begin; end - p >= 6; p += u32(p + 2)) {
        if (u16(p) != KFDATA)
            continue;
        const unsigned char* kf_end = p + u32(p + 2);
        for (const unsigned char* n = p + 6; kf_end - n >= 6; n += u32(n + 2)) {
            const uint16_t tag = u16(n);
            if (tag < FIRST_NODE_TAG || tag > LAST_NODE_TAG)
                continue;
            // Without an id chunk or a header lib3ds leaves the id or the parent at 0.
            uint32_t id = 0, parent = 0;
            const unsigned char* n_end = n + u32(n + 2);
            for (const unsigned char* c = n + 6; n_end - c >= 6; c += u32(c + 2)) {
                const unsigned char* body = c + 6;
                const unsigned char* c_end = c + u32(c + 2);
                if (u16(c) == NODE_ID && c_end - body >= 2)
                    id = u16(body);
                if (u16(c) == NODE_HDR) {
                    const long name = text_length(body, c_end);
                    if (name >= 0 && c_end - (body + name + 1) >= 6)
                        parent = u16(body + name + 1 + 4);
                }
            }
            if (!parent_of.emplace(id, parent).second)
                return false;
        }
    }
    for (const auto& node : parent_of) {
        uint32_t at = node.second;
        for (size_t steps = 0; at != LIB3DS_NO_PARENT; ++steps) {
            if (at == node.first || steps > parent_of.size())
                return false;
            const auto up = parent_of.find(at);
            if (up == parent_of.end())
                break;
            at = up->second;
        }
    }
    return true;
}

}  // namespace

bool input_is_safe(const unsigned char* data, size_t size)
{
    if (!data || size < 6 || u16(data) != MAIN)
        return false;
    const uint32_t length = u32(data + 2);
    if (length < 6 || length > size)
        return false;
    return check_chunk(MAIN, data + 6, data + length, nullptr, 0) &&
           node_links_end_at_roots(data + 6, data + length);
}

namespace {

// The bytes the guard checked, handed to lib3ds as its input: the file is read once, so a file
// changed on disk between the check and the parse cannot slip past the check.
struct MemoryInput {
    const unsigned char* data;
    long size;
    long at;
};

Lib3dsBool memory_error(void*) { return LIB3DS_FALSE; }

long memory_seek(void* self, long offset, Lib3dsIoSeek origin)
{
    MemoryInput* input = static_cast<MemoryInput*>(self);
    long base = origin == LIB3DS_SEEK_SET ? 0 : origin == LIB3DS_SEEK_CUR ? input->at : input->size;
    if (offset < -base || offset > input->size - base)
        return -1;
    input->at = base + offset;
    return 0;
}

long memory_tell(void* self) { return static_cast<MemoryInput*>(self)->at; }

size_t memory_read(void* self, void* buffer, size_t size)
{
    MemoryInput* input = static_cast<MemoryInput*>(self);
    size_t count = std::min(size, static_cast<size_t>(input->size - input->at));
    std::memcpy(buffer, input->data + input->at, count);
    input->at += static_cast<long>(count);
    return count;
}

size_t memory_write(void*, const void*, size_t) { return 0; }

std::vector<unsigned char> read_whole_file(const char* path, bool& read)
{
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(path, "rb");
    read = file != nullptr;
    if (!file)
        return bytes;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    read = !std::ferror(file);
    std::fclose(file);
    return bytes;
}

}  // namespace

Lib3dsFile* file_open(const char* path)
{
    if (!path)
        return nullptr;
    bool read = false;
    const std::vector<unsigned char> bytes = read_whole_file(path, read);
    if (!read || !input_is_safe(bytes.data(), bytes.size()))
        return nullptr;
    MemoryInput input{bytes.data(), static_cast<long>(bytes.size()), 0};
    Lib3dsIo* io = lib3ds_io_new(&input, memory_error, memory_seek, memory_tell, memory_read,
                                 memory_write);
    Lib3dsFile* file = io ? lib3ds_file_new() : nullptr;
    const bool parsed = file && lib3ds_file_read(file, io);
    if (io)
        lib3ds_io_free(io);
    if (!parsed) {
        file_free(file);
        return nullptr;
    }
    return file;
}

void file_free(Lib3dsFile* file)
{
    if (file)
        lib3ds_file_free(file);
}

std::vector<Lib3dsMaterial*> materials(Lib3dsFile* file) { return list(file->materials); }
std::vector<Lib3dsMesh*> meshes(Lib3dsFile* file) { return list(file->meshes); }
std::vector<Lib3dsCamera*> cameras(Lib3dsFile* file) { return list(file->cameras); }
std::vector<Lib3dsNode*> nodes(Lib3dsFile* file) { return list(file->nodes); }
std::vector<Lib3dsNode*> children(Lib3dsNode* node) { return list(node->childs); }

std::map<const Lib3dsMesh*, std::vector<int>> face_material_indices(Lib3dsFile* file)
{
    const std::vector<Lib3dsMaterial*> all = materials(file);
    std::map<const Lib3dsMesh*, std::vector<int>> out;
    for (Lib3dsMesh* mesh : meshes(file)) {
        std::vector<int>& indices = out[mesh];
        indices.assign(mesh->faces, -1);
        for (Lib3dsDword f = 0; f < mesh->faces; ++f) {
            const char* name = mesh->faceL[f].material;
            if (name[0] == '\0')
                continue;
            for (size_t m = 0; m < all.size(); ++m)
                if (std::strncmp(all[m]->name, name, sizeof all[m]->name) == 0) {
                    indices[f] = static_cast<int>(m);
                    break;
                }
        }
    }
    return out;
}

Lib3dsNode* add_object_node(Lib3dsFile* file, const char* name, const char* instance,
                            const float position[3], Lib3dsNode* parent)
{
    Lib3dsNode* node = lib3ds_node_new_object();
    if (!node)
        return nullptr;
    copy_name(node->name, name);
    Lib3dsObjectData& object = node->data.object;
    copy_name(object.instance, instance);
    // Without keys the tracks evaluate to zero, and a zero scale would flatten the mesh.
    Lib3dsLin3Key* pos = lib3ds_lin3_key_new();
    Lib3dsQuatKey* rot = lib3ds_quat_key_new();
    Lib3dsLin3Key* scl = lib3ds_lin3_key_new();
    if (pos) {
        lib3ds_vector_copy(pos->value, const_cast<float*>(position));
        lib3ds_lin3_track_insert(&object.pos_track, pos);
    }
    if (rot) {
        rot->axis[2] = 1.0f;
        rot->q[3] = 1.0f;
        lib3ds_quat_track_insert(&object.rot_track, rot);
    }
    if (scl) {
        scl->value[0] = scl->value[1] = scl->value[2] = 1.0f;
        lib3ds_lin3_track_insert(&object.scl_track, scl);
    }
    lib3ds_lin3_track_setup(&object.pos_track);
    lib3ds_quat_track_setup(&object.rot_track);
    lib3ds_lin3_track_setup(&object.scl_track);
    // Ids are unique in the file: the insertion finds a parent by its id.
    node->node_id = static_cast<Lib3dsWord>(count_nodes(file->nodes));
    node->parent_id = parent ? parent->node_id : LIB3DS_NO_PARENT;
    lib3ds_file_insert_node(file, node);
    return node;
}

void create_nodes_for_meshes(Lib3dsFile* file)
{
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    for (Lib3dsMesh* mesh : meshes(file))
        add_object_node(file, mesh->name, nullptr, origin, nullptr);
}

Lib3dsMesh* mesh_for_node(Lib3dsFile* file, Lib3dsNode* node)
{
    if (!file || !node || node->type != LIB3DS_OBJECT_NODE)
        return nullptr;
    return lib3ds_file_mesh_by_name(file, node->name);
}

void mesh_calculate_vertex_normals(Lib3dsMesh* mesh, Lib3dsVector* normals)
{
    lib3ds_mesh_calculate_normals(mesh, normals);
}

void matrix_mult(Lib3dsMatrix result, Lib3dsMatrix a, Lib3dsMatrix b)
{
    lib3ds_matrix_copy(result, a);
    lib3ds_matrix_mult(result, b);
}

}  // namespace lib3ds_adapter
}  // namespace vyk
