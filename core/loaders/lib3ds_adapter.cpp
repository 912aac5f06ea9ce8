/*
 * Reads a 3DS file into memory, has the bytes checked, and parses those same bytes with lib3ds
 * through callbacks that read from the buffer. The remaining functions work on the resulting
 * Lib3dsFile. The lists they return hold pointers to the library's own objects, so they must not
 * be used after file_free. New nodes take their id from the number of nodes already in the file,
 * so each has to be inserted before the next is numbered.
 */
#include "core/loaders/lib3ds_adapter.h"

#include <lib3ds/io.h>
#include <lib3ds/tracks.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/base/regular_file.h"
#include "core/loaders/lib3ds_input_check.h"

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

// strncpy leaves no terminator when the source fills its limit, so the last byte is set by hand: a
// name of 70 characters keeps its first 63. Null becomes an empty name.
void copy_name(char (&dest)[64], const char* src)
{
    std::strncpy(dest, src ? src : "", sizeof dest - 1);
    dest[sizeof dest - 1] = '\0';
}

// Siblings are followed by the loop and children by recursion: a root with two children and one
// sibling counts 4.
size_t count_nodes(Lib3dsNode* first)
{
    size_t n = 0;
    for (Lib3dsNode* p = first; p; p = p->next)
        n += 1 + count_nodes(p->childs);
    return n;
}

// The bytes the guard checked, handed to lib3ds as its input: the file is read once, so a file
// changed on disk between the check and the parse cannot slip past the check.
struct MemoryInput {
    const unsigned char* data;
    long size;
    long at;
};

// Memory has no error state to report; running out of data shows as a short count from
// memory_read.
Lib3dsBool memory_error(void*) { return LIB3DS_FALSE; }

long memory_seek(void* self, long offset, Lib3dsIoSeek origin)
{
    MemoryInput* input = static_cast<MemoryInput*>(self);
    long base = origin == LIB3DS_SEEK_SET ? 0 : origin == LIB3DS_SEEK_CUR ? input->at : input->size;
    // Compares the offset with the room on either side instead of adding first, so a huge offset
    // cannot overflow. With size 100 and at 40, a relative 60 lands on the end and 61 fails,
    // leaving the position unchanged.
    if (offset < -base || offset > input->size - base)
        return -1;
    input->at = base + offset;
    return 0;
}

long memory_tell(void* self) { return static_cast<MemoryInput*>(self)->at; }

size_t memory_read(void* self, void* buffer, size_t size)
{
    MemoryInput* input = static_cast<MemoryInput*>(self);
    // memory_seek and this function keep at between 0 and size, so the difference is never
    // negative before the cast. With 4 bytes left, a read of 10 returns 4.
    size_t count = std::min(size, static_cast<size_t>(input->size - input->at));
    std::memcpy(buffer, input->data + input->at, count);
    input->at += static_cast<long>(count);
    return count;
}

// The input is for reading; zero bytes written tells lib3ds that nothing was stored.
size_t memory_write(void*, const void*, size_t) { return 0; }

}  // namespace

Lib3dsFile* file_open(const char* path, std::string* refusal)
{
    if (!path)
        return nullptr;
    // A file that cannot be read is the caller's to report, by its own name for it.
    std::vector<unsigned char> bytes;
    if (!utils::read_regular_file(path, &bytes))
        return nullptr;
    std::string why = lib3ds_input_check::refusal(bytes.data(), bytes.size());
    if (!why.empty()) {
        // The one place that writes refusal: a null from an unreadable file or a failed parse
        // leaves the text as it was.
        if (refusal)
            *refusal = std::move(why);
        return nullptr;
    }
    // input borrows the buffer and io points at input, both local, so io is freed before the
    // function returns.
    MemoryInput input{bytes.data(), static_cast<long>(bytes.size()), 0};
    Lib3dsIo* io = lib3ds_io_new(&input, memory_error, memory_seek, memory_tell, memory_read,
                                 memory_write);
    Lib3dsFile* file = io ? lib3ds_file_new() : nullptr;
    const bool parsed = file && lib3ds_file_read(file, io);
    if (io)
        lib3ds_io_free(io);
    if (!parsed) {
        // Reached also when io or the file could not be created; file_free accepts the null.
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
        // Faces that name no material, or one not in the list, keep this -1.
        indices.assign(mesh->faces, -1);
        for (Lib3dsDword f = 0; f < mesh->faces; ++f) {
            const char* name = mesh->faceL[f].material;
            if (name[0] == '\0')
                continue;
            // The first material of a name wins when several share it. The comparison stops at the
            // size of the name field.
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
        // The library's signature takes a non-const source although it just copies from it.
        lib3ds_vector_copy(pos->value, const_cast<float*>(position));
        lib3ds_lin3_track_insert(&object.pos_track, pos);
    }
    if (rot) {
        // The key stores the rotation as an axis and as a quaternion; a w of 1 with x, y and z
        // left alone is no rotation.
        rot->axis[2] = 1.0f;
        rot->q[3] = 1.0f;
        lib3ds_quat_track_insert(&object.rot_track, rot);
    }
    if (scl) {
        scl->value[0] = scl->value[1] = scl->value[2] = 1.0f;
        lib3ds_lin3_track_insert(&object.scl_track, scl);
    }
    // Setup works from the keys in a track, so it comes after the insertions.
    lib3ds_lin3_track_setup(&object.pos_track);
    lib3ds_quat_track_setup(&object.rot_track);
    lib3ds_lin3_track_setup(&object.scl_track);
    // Ids are unique in the file: the insertion finds a parent by its id.
    node->node_id = static_cast<Lib3dsWord>(count_nodes(file->nodes));
    // A given parent must already be in this file, or the insertion cannot find its id.
    node->parent_id = parent ? parent->node_id : LIB3DS_NO_PARENT;
    lib3ds_file_insert_node(file, node);
    return node;
}

void create_nodes_for_meshes(Lib3dsFile* file)
{
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // The mesh's name on the node is what lets mesh_for_node find the mesh again.
    for (Lib3dsMesh* mesh : meshes(file))
        add_object_node(file, mesh->name, nullptr, origin, nullptr);
}

Lib3dsMesh* mesh_for_node(Lib3dsFile* file, Lib3dsNode* node)
{
    // Camera and light nodes carry names too, and one could match a mesh, so the type is tested
    // first.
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
    // lib3ds multiplies in place, so a is copied into result first. result must not be b, which
    // the copy would overwrite before it is read.
    lib3ds_matrix_copy(result, a);
    lib3ds_matrix_mult(result, b);
}

}  // namespace lib3ds_adapter
}  // namespace vyk
