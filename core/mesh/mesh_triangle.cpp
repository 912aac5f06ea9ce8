/*
 * Stores three corners and turns them into a mesh of three vertices and one face when a build
 * finds the build state marked. The constructor and set_build_params both mark it, so a new
 * triangle builds from the default corners and later corners take effect at the next build, not at
 * once.
 */
#include "core/mesh/mesh_triangle.h"

#include "core/base/vec3.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

MeshTriangle::MeshTriangle() : MeshTriangle(VERTEX_FORMAT_STANDARD) {}

MeshTriangle::MeshTriangle(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_TRIANGLE);
    update_build_state(true);
}

MeshTriangle::~MeshTriangle() = default;

bool MeshTriangle::build(Node*)
{
    return build_when_marked([this] { return _build_triangle(a_, b_, c_); });
}

bool MeshTriangle::set_build_params(const vec4& a, const vec4& b, const vec4& c)
{
    a_ = a;
    b_ = b;
    c_ = c;
    update_build_state(true);
    return true;
}

bool MeshTriangle::_build_triangle(const vec4& a, const vec4& b, const vec4& c)
{
    if (!alloc_geometry(3, 1))
        return false;
    MeshData* data = get_mesh_data();
    const vec4 corners[3] = {a, b, c};
    const vec4 colors[3] = {vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)};
    const vec4 uvs[3] = {vec4(0, 0, 0, 1), vec4(0, 1, 0, 1), vec4(1, 1, 1, 1)};
    for (unsigned long k = 0; k < 3; ++k) {
        // Only x, y and z of a corner reach the mesh: its w is dropped.
        data->set_position(k, vec3(corners[k].x, corners[k].y, corners[k].z));
        data->set_normal(k, vec3(0.0f, 0.0f, 1.0f));
        data->set_color(k, colors[k]);
        data->set_uv0(k, uvs[k]);
    }
    set_face_indexes(0, 0, 1, 2);
    return true;
}

}  // namespace vyk
