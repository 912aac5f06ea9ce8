// The rebuild every generated wire shape shares: its vertex store reallocated for the new count,
// the geometry written, every vertex given the shape's colour.
#pragma once

#include <cstddef>

#include "core/base/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

// Frees the shape's vertices, allocates n drawn in `mode`, lets `write` place them and colours
// them all. False when the store could not allocate (it logs why), and nothing is written then.
template <class Write>
bool rebuild_wire_shape(Polyline& shape, unsigned long n, LINE_RENDER_MODE mode, const vec4& colour, Write write)
{
    shape.free_polyline_data();
    if (!shape.initialize(n, mode))
        return false;
    write();
    shape.set_vertices_color(colour.x, colour.y, colour.z, colour.w, nullptr);
    return true;
}

// Degrees to radians with the factor the shapes have always used (a little short of pi / 180),
// so that generated vertices keep their exact positions.
constexpr float WIRE_SHAPE_DEGREES_TO_RADIANS = 0.01745328f;

// The step between the vertices of a ring of n segments.
inline float wire_shape_segment_angle(size_t n)
{
    return (360.0f / static_cast<float>(n)) * WIRE_SHAPE_DEGREES_TO_RADIANS;
}

}  // namespace vyk
