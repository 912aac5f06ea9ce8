/*
 * Keeps the two end points apart from the two drawn vertices: the position setters write both, the
 * factor setters only the vertex. Factors therefore start from the stored points and do not
 * accumulate, and setting a position again drops the factor applied to that end.
 */
#include "core/scene/line.h"

namespace vyk {

namespace {

const vec4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);

// a + (b - a) * f, w 1.
vec4 along(const vec3& a, const vec3& b, float f)
{
    return vec4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, 1.0f);
}

}  // namespace

Line::Line() { init_line(); }

Line::Line(const vec3& start, const vec3& end) : start_(start), end_(end) { init_line(); }

Line::~Line() = default;

void Line::init_line()
{
    set_type(NODE_TYPE_LINE);
    initialize(2, LINE_RENDER_MODE_LINES);
    set_vertex_position(0, start_);
    set_vertex_position(1, end_);
    set_vertex_color(0, WHITE);
    set_vertex_color(1, WHITE);
}

// The other vertex stays put, even if a factor had placed it using the old start.
void Line::set_start_position(const vec3& p)
{
    start_ = p;
    set_vertex_position(0, p);
}

void Line::set_start_position(float x, float y, float z) { set_start_position(vec3(x, y, z)); }

void Line::set_end_position(const vec3& p)
{
    end_ = p;
    set_vertex_position(1, p);
}

void Line::set_end_position(float x, float y, float z) { set_end_position(vec3(x, y, z)); }

void Line::set_start_color(const vec4& c) { set_vertex_color(0, c); }

void Line::set_start_color(float r, float g, float b, float a) { set_start_color(vec4(r, g, b, a)); }

void Line::set_end_color(const vec4& c) { set_vertex_color(1, c); }

void Line::set_end_color(float r, float g, float b, float a) { set_end_color(vec4(r, g, b, a)); }

void Line::set_start_factor(float f) { set_vertex_position(0, along(start_, end_, f)); }

void Line::set_end_factor(float f) { set_vertex_position(1, along(end_, start_, f)); }

}  // namespace vyk
