/*
 * Turns a radius and a segment count into points on a ring and hands them, with a line mode and a
 * colour, to the shared wire-shape builder. New parameters are only stored and flagged for the
 * next build, whereas the radius and colour updates write to the present vertices at once.
 */
#include "core/scene/circle.h"

#include <cmath>

#include "core/scene/wire_shape_build.h"

namespace vyk {

namespace {

const size_t MIN_CIRCLE_SEGMENTS = 3;

}  // namespace

Circle::Circle() { set_type(NODE_TYPE_CIRCLE); }

Circle::~Circle() = default;

bool Circle::build(Node*)
{
    if (!rebuild_)
        return true;
    rebuild_ = false;
    return _build();
}

bool Circle::_build()
{
    if (num_segments_ < MIN_CIRCLE_SEGMENTS)
        num_segments_ = MIN_CIRCLE_SEGMENTS;
    return rebuild_wire_shape(*this, num_segments_, LINE_RENDER_MODE_LINE_LOOP, color_, [this] { _update_radius(); });
}

void Circle::set_params(float radius, size_t segments, float r, float g, float b, float a)
{
    radius_ = radius;
    num_segments_ = segments;
    color_ = vec4(r, g, b, a);
    rebuild_ = true;
}

void Circle::update_radius(float radius)
{
    radius_ = radius;
    _update_radius();
}

void Circle::update_color(float r, float g, float b, float a)
{
    color_ = vec4(r, g, b, a);
    set_vertices_color(r, g, b, a, nullptr);
}

void Circle::_update_radius()
{
    const float step = wire_shape_segment_angle(num_segments_);
    // No point repeats the first, since the line loop itself closes the ring.
    for (size_t i = 0; i < num_segments_; ++i) {
        const float angle = static_cast<float>(i) * step;
        set_vertex_position(i, radius_ * std::cos(angle), 0.0f, radius_ * std::sin(angle));
    }
}

}  // namespace vyk
