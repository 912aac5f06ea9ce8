/*
 * Draws a box by scaling a table of corner signs by half the width, height and depth. A build
 * makes the vertices anew only when rebuild_ is set; set_build_params raises it, while the update
 * methods rewrite positions or colours in place and leave the flag alone. Positions go through
 * write_positions, which takes the centre as an argument and does not keep it.
 */
#include "core/scene/box.h"

#include "core/foundation/bounding_volume.h"
#include "core/scene/wire_shape_build.h"

namespace vyk {

namespace {

const unsigned long BOX_VERTICES = 24;

// The corner of each vertex as signs of the half sizes; pairs of vertices are the edges: the
// bottom face, the vertical edges, the top face.
const signed char BOX_CORNER_SIGNS[BOX_VERTICES][3] = {
    {-1, -1, 1}, {-1, -1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {1, -1, 1}, {-1, -1, 1},
    {-1, -1, 1}, {-1, 1, 1},   {-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}, {1, 1, -1}, {1, -1, 1}, {1, 1, 1},
    {-1, 1, 1},  {-1, 1, -1},  {-1, 1, -1},  {1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {1, 1, 1},  {-1, 1, 1},
};

}  // namespace

Box::Box() { set_type(NODE_TYPE_BOX); }

Box::~Box() = default;

bool Box::build(Node*) { return _build(); }

bool Box::_build()
{
    if (!rebuild_)
        return true;
    rebuild_ = false;
    return rebuild_wire_shape(*this, BOX_VERTICES, LINE_RENDER_MODE_LINES, color_,
                              [this] { write_positions(vec4(0.0f, 0.0f, 0.0f, 1.0f)); });
}

void Box::set_build_params(float width, float height, float depth, float r, float g, float b, float a)
{
    width_ = width;
    height_ = height;
    depth_ = depth;
    color_ = vec4(r, g, b, a);
    rebuild_ = true;
}

void Box::update_size(float width, float height, float depth)
{
    width_ = width;
    height_ = height;
    depth_ = depth;
    write_positions(vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void Box::update_size_from_bv(const BoundingVolume& bv)
{
    const vec4& size = bv.get_absolute_aabb_size();
    width_ = size.x;
    height_ = size.y;
    depth_ = size.z;
    // The centre is not stored: a later rebuild keeps this size but puts the box back around the
    // origin.
    write_positions(bv.get_absolute_center());
}

void Box::update_color(float r, float g, float b, float a)
{
    color_ = vec4(r, g, b, a);
    set_vertices_color(r, g, b, a, nullptr);
}

void Box::write_positions(const vec4& centre)
{
    const float hx = width_ / 2.0f;
    const float hy = height_ / 2.0f;
    const float hz = depth_ / 2.0f;
    for (unsigned long k = 0; k < BOX_VERTICES; ++k) {
        const signed char* s = BOX_CORNER_SIGNS[k];
        // Each sign picks a side of the centre: a 10 × 10 × 10 box at the origin puts vertex 0,
        // signs (-1, -1, 1), at (-5, -5, 5).
        set_vertex_position(k, centre.x + s[0] * hx, centre.y + s[1] * hy, centre.z + s[2] * hz);
    }
}

}  // namespace vyk
