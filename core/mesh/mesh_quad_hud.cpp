/*
 * Makes a unit square through the shared quad shape, with no size parameters to store.
 */
#include "core/mesh/mesh_quad_hud.h"

#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_quad_shape.h"

namespace vyk {

MeshQuadHud::MeshQuadHud() : MeshQuadHud(VERTEX_FORMAT_STANDARD) {}

MeshQuadHud::MeshQuadHud(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_QUAD_HUD);
}

MeshQuadHud::~MeshQuadHud() = default;

bool MeshQuadHud::build(Node*)
{
    return build_when_marked([this] { return _build_quad_hud(); });
}

bool MeshQuadHud::_build_quad_hud()
{
    // The last argument leaves out the border edges, which only wireframe-quad drawing uses.
    return mesh_quad_shape::build(*this, 0.0f, 0.0f, 1.0f, 1.0f, false);
}

}  // namespace vyk
