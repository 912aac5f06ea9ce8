#include "core/loaders/lib3ds_input_check.h"

#include <lib3ds/node.h>
#include <lib3ds/tracks.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace vyk {
namespace lib3ds_input_check {

namespace {

// Why a part of the file is refused; null when it is fine.
using Refusal = const char*;

constexpr Refusal NOT_3DS = "it does not begin with a 3DS main chunk";
constexpr Refusal BAD_LENGTH = "a chunk's length is shorter than its header or reaches past its "
                               "container";
constexpr Refusal SHORT_TAIL = "a container ends in fewer bytes than a chunk header";
constexpr Refusal KIND_ZERO = "a chunk is of kind 0, where lib3ds stops reading its container";
constexpr Refusal TOO_DEEP = "its chunks nest more than 16 deep";
constexpr Refusal BAD_NAME = "a name has no end inside its chunk or is longer than lib3ds takes";
constexpr Refusal SHORT_FIELDS = "a chunk is shorter than the fields lib3ds reads from it";
constexpr Refusal LONG_LIST = "a list of points, texture coordinates or faces reaches past its "
                              "chunk";
constexpr Refusal FACES_FIRST = "a mesh's faces come before its points";
constexpr Refusal MISSING_POINT = "a face names a point its mesh does not have";
constexpr Refusal MISSING_FACE = "a material group or smoothing list names a face its mesh does "
                                 "not have";
constexpr Refusal LONG_KEYS = "a key track's keys reach past their chunk";
constexpr Refusal TRACK_TWICE = "a node has two key tracks of one kind";
constexpr Refusal BAD_REPEAT = "a repeating key track spans no frames or has frames beyond "
                               "16777216";
constexpr Refusal SHARED_ID = "two nodes share an id";
constexpr Refusal NODE_LOOP = "a node is its own ancestor";

// Chunk kinds the walk looks into.
constexpr uint16_t MAIN = 0x4D4D, MDATA = 0x3D3D, NAMED_OBJECT = 0x4000, TRI_OBJECT = 0x4100,
                   POINT_ARRAY = 0x4110, POINT_FLAGS = 0x4111, FACE_ARRAY = 0x4120,
                   MSH_MAT_GROUP = 0x4130, TEX_VERTS = 0x4140, SMOOTH_GROUP = 0x4150,
                   KFDATA = 0xB000, FIRST_NODE_TAG = 0xB001, LAST_NODE_TAG = 0xB007,
                   FIRST_TRACK_TAG = 0xB020, LAST_TRACK_TAG = 0xB02A, LIGHT = 0x4600,
                   SPOTLIGHT = 0x4610, CAMERA = 0x4700, MAT_ENTRY = 0xAFFF, NODE_HDR = 0xB010,
                   NODE_ID = 0xB030, MORPH_TRACK = 0xB026, HIDE_TRACK = 0xB029, KFHDR = 0xB00A,
                   INSTANCE_NAME = 0xB011, MAT_NAME = 0xA000, MAP_NAME = 0xA300;

constexpr int MAX_DEPTH = 16;
// The frames a float holds exactly: lib3ds wraps a repeating track's time in floats.
constexpr int32_t EXACT_FRAMES = 1 << 24;

// Material sub-chunks lib3ds reads as lists of chunks: colours, percentages and maps.
bool is_material_container(uint16_t id)
{
    static const uint16_t containers[] = {
        0xA010, 0xA020, 0xA030,                                          // colours
        0xA040, 0xA041, 0xA050, 0xA052, 0xA053, 0xA084,                  // percentages
        0xA200, 0xA204, 0xA210, 0xA220, 0xA230, 0xA33A, 0xA33C, 0xA33D,  // maps
        0xA33E, 0xA340, 0xA342, 0xA344, 0xA346, 0xA348, 0xA34A, 0xA34C,  // their masks
    };
    return std::find(std::begin(containers), std::end(containers), id) != std::end(containers);
}

bool is_node(uint16_t id) { return id >= FIRST_NODE_TAG && id <= LAST_NODE_TAG; }
bool is_track(uint16_t id) { return id >= FIRST_TRACK_TAG && id <= LAST_TRACK_TAG; }

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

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

// ---- Key tracks ----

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

// The tracks lib3ds interpolates between keys: all but the morph and hide tracks.
bool is_interpolated(uint16_t track) { return key_value_size(track) > 0; }

struct FrameRange {
    int32_t first = INT32_MAX;
    int32_t last = INT32_MIN;
    bool exact = true;  // every frame is a float without rounding

    void add(int32_t frame)
    {
        first = std::min(first, frame);
        last = std::max(last, frame);
        exact = exact && frame >= -EXACT_FRAMES && frame <= EXACT_FRAMES;
    }
};

// A key track: flags, eight unknown bytes, a key count, then the keys, each a frame, flags, one
// float per spline parameter the flags name (lib3ds's five LIB3DS_USE_ bits) and its value. All
// keys must lie inside the chunk: lib3ds reads as many as the count says, from whatever follows.
// A repeating track wraps the time into the span of its keys, in floats: when the keys span no
// frames, or rounding puts the time outside them, lib3ds finds no key to start from and reads
// through a null pointer.
Refusal check_track(uint16_t track, const unsigned char* body, const unsigned char* end)
{
    if (end - body < 14)
        return LONG_KEYS;
    const uint16_t track_flags = u16(body);
    const uint32_t count = u32(body + 10);
    const long value = key_value_size(track);
    FrameRange frames;
    const unsigned char* p = body + 14;
    for (uint32_t k = 0; k < count; ++k) {
        if (end - p < 6)
            return LONG_KEYS;
        frames.add(static_cast<int32_t>(u32(p)));
        const uint16_t flags = u16(p + 4);
        p += 6;
        for (int bit = 0; bit < 5; ++bit)
            if (flags & (1u << bit))
                p += 4;
        if (p > end)
            return LONG_KEYS;
        if (value < 0) {
            if (!text_fits(p, end, 63))
                return BAD_NAME;
            p += std::strlen(reinterpret_cast<const char*>(p)) + 1;
        } else if (end - p < value) {
            return LONG_KEYS;
        } else {
            p += value;
        }
    }
    const bool repeats = (track_flags & LIB3DS_REPEAT) != 0;
    if (repeats && is_interpolated(track) && count >= 2 &&
        (frames.first == frames.last || !frames.exact))
        return BAD_REPEAT;
    return nullptr;
}

// lib3ds adds the keys of a second track of a kind to the first, where a repeating track then
// evaluates keys that span no frames, and a second morph track faults while it is read.
Refusal check_tracks_once(const unsigned char* begin, const unsigned char* end)
{
    uint32_t seen = 0;
    for (const unsigned char* p = begin; p < end; p += u32(p + 2)) {
        const uint16_t id = u16(p);
        if (!is_track(id))
            continue;
        const uint32_t bit = 1u << (id - FIRST_TRACK_TAG);
        if (seen & bit)
            return TRACK_TWICE;
        seen |= bit;
    }
    return nullptr;
}

// ---- The walk ----

// What the walk knows of the mesh it is inside.
struct MeshState {
    bool has_points = false;
    uint32_t points = 0;
    uint32_t faces = 0;
};

// Walks the chunks of [begin, end), each of which must lie inside it.
Refusal walk(const unsigned char* begin, const unsigned char* end, MeshState* mesh, int depth);

Refusal check_list(uint16_t id, const unsigned char* body, size_t size, MeshState* mesh)
{
    if (size < 2)
        return SHORT_FIELDS;
    const uint32_t count = u16(body);
    const size_t each = id == POINT_ARRAY ? 12 : id == TEX_VERTS ? 8 : 2;
    if (2 + each * count > size)
        return LONG_LIST;
    if (id == POINT_ARRAY) {
        mesh->has_points = true;
        mesh->points = count;
    }
    return nullptr;
}

Refusal check_faces(const unsigned char* body, const unsigned char* end, MeshState* mesh,
                    int depth)
{
    const size_t size = static_cast<size_t>(end - body);
    if (size < 2)
        return SHORT_FIELDS;
    if (!mesh->has_points)
        return FACES_FIRST;
    const uint32_t count = u16(body);
    if (2 + 8ul * count > size)
        return LONG_LIST;
    for (uint32_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k)
            if (u16(body + 2 + 8 * f + 2 * k) >= mesh->points)
                return MISSING_POINT;
    mesh->faces = count;
    return walk(body + 2 + 8ul * count, end, mesh, depth + 1);
}

Refusal check_material_group(const unsigned char* body, size_t size, const MeshState& mesh)
{
    const long name = text_length(body, body + size);
    if (name < 0 || name > 63)
        return BAD_NAME;
    if (static_cast<size_t>(name) + 3 > size)
        return SHORT_FIELDS;
    const unsigned char* p = body + name + 1;
    const uint32_t count = u16(p);
    if (static_cast<size_t>(name) + 3 + 2ul * count > size)
        return LONG_LIST;
    for (uint32_t i = 0; i < count; ++i)
        if (u16(p + 2 + 2 * i) >= mesh.faces)
            return MISSING_FACE;
    return nullptr;
}

// The chunks that only mean something inside a mesh.
Refusal check_mesh_chunk(uint16_t id, const unsigned char* body, const unsigned char* end,
                         MeshState* mesh, int depth)
{
    const size_t size = static_cast<size_t>(end - body);
    switch (id) {
    case POINT_ARRAY:
    case POINT_FLAGS:
    case TEX_VERTS:
        return check_list(id, body, size, mesh);
    case FACE_ARRAY:
        return check_faces(body, end, mesh, depth);
    case MSH_MAT_GROUP:
        return check_material_group(body, size, *mesh);
    case SMOOTH_GROUP:
        return 4ul * mesh->faces <= size ? nullptr : MISSING_FACE;
    default:
        return nullptr;
    }
}

Refusal fits(bool fitting, Refusal otherwise) { return fitting ? nullptr : otherwise; }

Refusal check_chunk(uint16_t id, const unsigned char* body, const unsigned char* end,
                    MeshState* mesh, int depth)
{
    const size_t size = static_cast<size_t>(end - body);
    switch (id) {
    case KFHDR:  // a revision, the file's name, its frame count
        return size < 2 ? SHORT_FIELDS : fits(text_fits(body + 2, end, 12), BAD_NAME);
    case NODE_HDR: {  // a name, two words of flags and the parent's id
        if (!text_fits(body, end, 63))
            return BAD_NAME;
        return fits(size >= static_cast<size_t>(text_length(body, end)) + 1 + 6, SHORT_FIELDS);
    }
    case INSTANCE_NAME:
    case MAT_NAME:
    case MAP_NAME:
        return fits(text_fits(body, end, 63), BAD_NAME);
    case MAIN:
    case MDATA:
    case KFDATA:
    case MAT_ENTRY:
        return walk(body, end, nullptr, depth + 1);
    case NAMED_OBJECT: {
        const long name = text_length(body, end);
        if (name < 0 || name > 63)
            return BAD_NAME;
        return walk(body + name + 1, end, nullptr, depth + 1);
    }
    case TRI_OBJECT: {
        MeshState state;
        return walk(body, end, &state, depth + 1);
    }
    // lib3ds reads the fixed fields (position; for a spot light its target and cones; for a
    // camera its target, roll and field of view), then the chunks that follow them.
    case LIGHT:
        return size < 12 ? SHORT_FIELDS : walk(body + 12, end, nullptr, depth + 1);
    case SPOTLIGHT:
        return size < 20 ? SHORT_FIELDS : walk(body + 20, end, nullptr, depth + 1);
    case CAMERA:
        return size < 32 ? SHORT_FIELDS : walk(body + 32, end, nullptr, depth + 1);
    default:
        break;
    }
    if (is_material_container(id))
        return walk(body, end, nullptr, depth + 1);
    if (is_node(id)) {
        const Refusal inside = walk(body, end, nullptr, depth + 1);
        return inside ? inside : check_tracks_once(body, end);
    }
    if (is_track(id))
        return check_track(id, body, end);
    return mesh ? check_mesh_chunk(id, body, end, mesh, depth) : nullptr;
}

Refusal walk(const unsigned char* begin, const unsigned char* end, MeshState* mesh, int depth)
{
    if (depth > MAX_DEPTH)
        return TOO_DEEP;
    const unsigned char* p = begin;
    // lib3ds reads a chunk header wherever a container has bytes left, even fewer than a
    // header's six: the rest of it then comes from beyond the container, and a length of 0
    // there would hold lib3ds in place for ever. Such a tail is refused.
    while (p < end) {
        if (end - p < 6)
            return SHORT_TAIL;
        const uint16_t id = u16(p);
        const uint32_t length = u32(p + 2);
        if (length < 6 || length > static_cast<size_t>(end - p))
            return BAD_LENGTH;
        // lib3ds takes kind 0 for the end of the container and skips the rest of it, the
        // header of a node or its id among them.
        if (id == 0)
            return KIND_ZERO;
        if (const Refusal refused = check_chunk(id, p + 6, p + length, mesh, depth))
            return refused;
        p += length;
    }
    return nullptr;
}

// ---- The node hierarchy ----

// A node's id and its parent's. Without an id chunk lib3ds numbers the node by its place among
// the nodes of its keyframe chunk; without a header the parent is 0.
struct NodeLink {
    uint32_t id;
    uint32_t parent;
};

NodeLink link_of(const unsigned char* node, uint32_t place)
{
    NodeLink link{place, 0};
    const unsigned char* n_end = node + u32(node + 2);
    for (const unsigned char* c = node + 6; n_end - c >= 6; c += u32(c + 2)) {
        const unsigned char* body = c + 6;
        const unsigned char* c_end = c + u32(c + 2);
        if (u16(c) == NODE_ID && c_end - body >= 2)
            link.id = u16(body);
        if (u16(c) == NODE_HDR) {
            const long name = text_length(body, c_end);
            if (name >= 0 && c_end - (body + name + 1) >= 6)
                link.parent = u16(body + name + 1 + 4);
        }
    }
    return link;
}

// lib3ds places each node under the node its header names as parent, and moves the nodes
// already read that name it under it: a node that is its own ancestor sends it round the
// loop until the stack runs out. The ids are unique in a well-formed file and the parent
// links end at a root. [begin, end) holds the main chunk's body, already walked.
Refusal check_node_links(const unsigned char* begin, const unsigned char* end)
{
    std::map<uint32_t, uint32_t> parent_of;
    for (const unsigned char* p = begin; end - p >= 6; p += u32(p + 2)) {
        if (u16(p) != KFDATA)
            continue;
        const unsigned char* kf_end = p + u32(p + 2);
        uint32_t place = 0;
        for (const unsigned char* n = p + 6; kf_end - n >= 6; n += u32(n + 2)) {
            if (!is_node(u16(n)))
                continue;
            const NodeLink link = link_of(n, place++);
            if (!parent_of.emplace(link.id, link.parent).second)
                return SHARED_ID;
        }
    }
    for (const auto& node : parent_of) {
        uint32_t at = node.second;
        for (size_t steps = 0; at != LIB3DS_NO_PARENT; ++steps) {
            if (at == node.first || steps > parent_of.size())
                return NODE_LOOP;
            const auto up = parent_of.find(at);
            if (up == parent_of.end())
                break;
            at = up->second;
        }
    }
    return nullptr;
}

}  // namespace

std::string refusal(const unsigned char* data, size_t size)
{
    if (!data || size < 6 || u16(data) != MAIN)
        return NOT_3DS;
    const uint32_t length = u32(data + 2);
    if (length < 6 || length > size)
        return BAD_LENGTH;
    Refusal refused = check_chunk(MAIN, data + 6, data + length, nullptr, 0);
    if (!refused)
        refused = check_node_links(data + 6, data + length);
    return refused ? refused : "";
}

}  // namespace lib3ds_input_check
}  // namespace vyk
