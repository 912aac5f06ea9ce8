// The four corners that the quad and the HUD quad share: one rectangle in the XY plane facing
// +Z, its vertices in the order bottom-left, top-left, top-right, bottom-right. Scripts colour
// the corners by vertex index, so this order is fixed.
#pragma once

#include "core/base/vec3.h"

namespace vyk {

class Mesh;

namespace mesh_quad_shape {

constexpr unsigned long NUM_CORNERS = 4;

// Corner k (0 to 3) of the rectangle from (left, bottom) to (right, top), at z 0.
vec3 corner(unsigned long k, float left, float bottom, float right, float top);

// Replaces the mesh's arrays by the rectangle: white corners, texture coordinates running
// from (0, 0) at the bottom-left to (1, 1) at the top-right, two counter-clockwise triangles
// and, when asked, the four border edges for wireframe-quad drawing. False when an allocation
// fails.
bool build(Mesh& mesh, float left, float bottom, float right, float top, bool quad_edges);

}  // namespace mesh_quad_shape
}  // namespace vyk
