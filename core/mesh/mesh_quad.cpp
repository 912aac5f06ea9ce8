/*
 * Makes a rectangle from the stored size through the shared quad shape, and can also resize a
 * built one in place by rewriting its corner positions alone.
 */
#include "core/mesh/mesh_quad.h"

#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_quad_shape.h"

namespace vyk {

MeshQuad::MeshQuad() : MeshQuad(VERTEX_FORMAT_STANDARD) {}

MeshQuad::MeshQuad(VERTEX_FORMAT format) : Mesh(format) { set_type(NODE_TYPE_MESH_QUAD); }

MeshQuad::~MeshQuad() = default;

bool MeshQuad::build(Node*)
{
    return build_when_marked([this] { return _build_quad(width_, height_); });
}

bool MeshQuad::_build_quad(float width, float height)
{
    // Half extents centre the rectangle: a width of 10 runs from x = -5 to 5.
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    return mesh_quad_shape::build(*this, -hw, -hh, hw, hh, true);
}

bool MeshQuad::set_build_params(float width, float height)
{
    width_ = width;
    height_ = height;
    update_build_state(true);
    return true;
}

bool MeshQuad::update_params(float width, float height)
{
    MeshData* data = get_mesh_data();
    if (!data)
        return true;
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    // The corner order matches the build's, so the existing indices, edges and texture coordinates
    // still fit.
    for (unsigned long k = 0; k < mesh_quad_shape::NUM_CORNERS; ++k)
        data->set_position(k, mesh_quad_shape::corner(k, -hw, -hh, hw, hh));
    return true;
}

}  // namespace vyk
