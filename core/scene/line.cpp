#include "core/scene/line.h"

namespace vyk {

Line::Line() { set_type(NODE_TYPE_LINE); }

Line::~Line() = default;

void Line::set_start_position(const vec3& p) { start_ = p; }

void Line::set_end_position(const vec3& p) { end_ = p; }

void Line::set_start_color(const vec4&) {}

void Line::set_end_color(const vec4&) {}

}  // namespace vyk
