#include "core/mesh/mesh_box8v.h"

#include <array>

#include "core/base/vec3.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

constexpr unsigned long NUM_CORNERS = 8;
constexpr unsigned long NUM_TRIANGLES = 12;

// Two triangles per box face, in the order z = d, z = -d, x = w, x = -w, y = h, y = -h, each
// counter-clockwise seen from outside like the segmented box, so that face normals computed
// from the winding point outwards.
constexpr std::array<std::array<unsigned int, 3>, NUM_TRIANGLES> TRIANGLES = {{
    {2, 1, 0}, {0, 3, 2}, {6, 5, 4}, {4, 7, 6}, {5, 2, 3}, {3, 4, 5},
    {1, 6, 7}, {7, 0, 1}, {5, 6, 1}, {1, 2, 5}, {3, 0, 7}, {7, 4, 3},
}};

}  // namespace

MeshBox8v::MeshBox8v() : MeshBox8v(VERTEX_FORMAT_STANDARD) {}

MeshBox8v::MeshBox8v(VERTEX_FORMAT format) : Mesh(format) { set_type(NODE_TYPE_MESH_BOX_8V); }

MeshBox8v::~MeshBox8v() = default;

bool MeshBox8v::build(Node*)
{
    return build_when_marked([this] { return _build_box(); });
}

bool MeshBox8v::set_build_params(float width, float height, float depth)
{
    width_ = width;
    height_ = height;
    depth_ = depth;
    update_build_state(true);
    return true;
}

// Normals, texture coordinates and colours keep what the allocation gives them.
bool MeshBox8v::_build_box()
{
    if (!alloc_geometry(NUM_CORNERS, NUM_TRIANGLES))
        return false;
    _update_vertices();
    for (unsigned long f = 0; f < NUM_TRIANGLES; ++f)
        set_face_indexes(f, TRIANGLES[f][0], TRIANGLES[f][1], TRIANGLES[f][2]);
    return true;
}

bool MeshBox8v::update_params(float width, float height, float depth)
{
    width_ = width;
    height_ = height;
    depth_ = depth;
    return _update_vertices();
}

// Before the first build the mesh has no vertices and the store refuses the writes.
bool MeshBox8v::_update_vertices()
{
    MeshData* data = get_mesh_data();
    if (!data)
        return true;
    const float w = width_ / 2.0f;
    const float h = height_ / 2.0f;
    const float d = depth_ / 2.0f;
    const vec3 corners[NUM_CORNERS] = {vec3(-w, -h, d),  vec3(-w, h, d),  vec3(w, h, d),
                                       vec3(w, -h, d),   vec3(w, -h, -d), vec3(w, h, -d),
                                       vec3(-w, h, -d), vec3(-w, -h, -d)};
    for (unsigned long k = 0; k < NUM_CORNERS; ++k)
        data->set_position(k, corners[k]);
    return true;
}

}  // namespace vyk
