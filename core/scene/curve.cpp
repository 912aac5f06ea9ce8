/*
 * Keeps its own array of points beside the polyline's vertices and writes each point set to both,
 * under one index. Points must be allocated first; until then setters answer false and getters
 * give defaults. The other setters build a vec4 and go through the vec4 form, which checks the
 * index.
 */
#include "core/scene/curve.h"

#include "core/scene/point_array.h"

namespace vyk {

Curve::Curve() { set_type(NODE_TYPE_CURVE); }

Curve::~Curve() { free(); }

bool Curve::_cleanup(Renderer* renderer)
{
    free();
    return Polyline::_cleanup(renderer);
}

bool Curve::alloc(size_t n)
{
    free();
    num_points_ = n;
    points_ = new_point_array(n);
    if (!points_)
        return false;
    const bool allocated = initialize(n, LINE_RENDER_MODE_LINE_STRIP);
    return allocated || n == 0;
}

bool Curve::free()
{
    delete[] points_;
    // Nulled so that the destructor's call after a clean-up deletes nothing.
    points_ = nullptr;
    num_points_ = 0;
    return true;
}

size_t Curve::get_num_points() const { return num_points_; }

bool Curve::set_value(size_t i, const vec4& p)
{
    if (!holds(i))
        return false;
    points_[i] = p;
    return set_vertex_position(i, p);
}

bool Curve::set_value(size_t i, const vec3& p) { return set_value(i, vec4(p)); }

bool Curve::set_value(size_t i, float x, float y, float z, float w) { return set_value(i, vec4(x, y, z, w)); }

bool Curve::set_value(size_t i, const float* xyzw)
{
    return xyzw && set_value(i, vec4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]));
}

vec4 Curve::get_value_vec4(size_t i) const { return holds(i) ? points_[i] : vec4(); }

vec3 Curve::get_value_vec3(size_t i) const { return holds(i) ? points_[i].get_vec3() : vec3(); }

// Writing through the pointer changes the kept point but not its vertex.
vec4* Curve::get_value_vec4_ptr(size_t i) { return holds(i) ? &points_[i] : nullptr; }

float* Curve::get_value_xyzw_ptr(size_t i) { return holds(i) ? &points_[i].x : nullptr; }

}  // namespace vyk
