// Geometric queries of Math: rays against triangles, spheres and boxes, the distance from a
// point to a line, and the window position of a 3D point.
#include <cmath>

#include "core/base/mat4.h"
#include "core/base/math.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"

namespace vyk {

namespace {

// Past this a box's entry distance counts as never reached.
constexpr float FAR_ENTRY = 1e30f;

vec4 difference(const vec4& a, const vec4& b) { return vec4(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f); }

float component(const vec4& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The ray's parameters over one slab of the box, entry first; false when the ray runs
// parallel to the slab outside it.
bool slab_interval(float origin, float direction, float lo, float hi, float& enter, float& leave)
{
    if (direction == 0.0f) {
        // Parallel: the slab holds the whole ray or none of it. Deciding here keeps an origin on
        // the slab's boundary from dividing 0 by 0.
        if (origin < std::fmin(lo, hi) || origin > std::fmax(lo, hi))
            return false;
        enter = -INFINITY;
        leave = INFINITY;
        return true;
    }
    enter = (lo - origin) / direction;
    leave = (hi - origin) / direction;
    if (enter > leave)
        _swap(enter, leave);
    return true;
}

}  // namespace

// ---- Rays against shapes ----

// Cramer's rule on origin + t·d = p0 + β(p1 − p0) + γ(p2 − p0).
bool Math::ray_triangle_intersection(const vec4& origin, const vec4& direction, const vec4& p0, const vec4& p1,
                                     const vec4& p2, float* t)
{
    const vec4 a = difference(p0, p1);
    const vec4 b = difference(p0, p2);
    const vec4& d = direction;
    const vec4 j = difference(p0, origin);

    // The 2x2 minors shared by the determinant and the three unknowns.
    const float bd_x = b.y * d.z - d.y * b.z;
    const float bd_y = d.x * b.z - b.x * d.z;
    const float bd_z = b.x * d.y - b.y * d.x;
    const float aj_z = a.x * j.y - j.x * a.y;
    const float aj_y = j.x * a.z - a.x * j.z;
    const float aj_x = a.y * j.z - j.y * a.z;

    const float m = a.x * bd_x + a.y * bd_y + a.z * bd_z;
    const float tt = -(b.z * aj_z + b.y * aj_y + b.x * aj_x) / m;
    if (t)
        *t = tt;
    // A line parallel to the plane: the quotients are infinite or undefined.
    if (m == 0.0f)
        return false;
    const double gamma = (d.z * aj_z + d.y * aj_y + d.x * aj_x) / m;
    const double beta = (j.x * bd_x + j.y * bd_y + j.z * bd_z) / m;
    return gamma >= 0.0 && beta >= 0.0 && gamma <= 1.0 && beta <= 1.0 && beta + gamma <= 1.0;
}

namespace {

// The discriminant of |origin + t·d − centre|² = r² and its coefficients A and B; false for
// a zero direction, which describes no line.
bool sphere_equation(const vec4& origin, const vec4& d, const vec4& center, float radius, float& a, float& b,
                     float& disc)
{
    const vec4 oc = difference(origin, center);
    a = d.dot(d);
    if (a == 0.0f)
        return false;
    b = 2.0f * oc.dot(d);
    const float c = oc.dot(oc) - radius * radius;
    disc = b * b - 4.0f * a * c;
    return true;
}

}  // namespace

bool Math::check_ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& center,
                                         float radius)
{
    float a = 0.0f, b = 0.0f, disc = 0.0f;
    return sphere_equation(origin, direction, center, radius, a, b, disc) && !(disc < 0.0f);
}

bool Math::ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& center, float radius,
                                   float* t, vec4* point)
{
    float a = 0.0f, b = 0.0f, disc = 0.0f;
    if (!sphere_equation(origin, direction, center, radius, a, b, disc) || disc < 0.0f)
        return false;
    // A is positive, so this is the nearer root; a tangent (disc 0) gives −B/2A.
    const float tt = (-b - std::sqrt(disc)) / (2.0f * a);
    if (t)
        *t = tt;
    if (point) {
        point->x = origin.x + tt * direction.x;
        point->y = origin.y + tt * direction.y;
        point->z = origin.z + tt * direction.z;
    }
    return true;
}

// Slab by slab, x, then y, then z: the ray is inside the box between the latest entry and the
// earliest exit.
bool Math::check_ray_aabb_intersection(const vec4& origin, const vec4& direction, const vec4& box_min,
                                       const vec4& box_max)
{
    float tmin = 0.0f, tmax = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        float enter = 0.0f, leave = 0.0f;
        if (!slab_interval(component(origin, axis), component(direction, axis), component(box_min, axis),
                           component(box_max, axis), enter, leave))
            return false;
        if (axis == 0) {
            tmin = enter;
            tmax = leave;
            continue;
        }
        if (tmin > leave || enter > tmax)
            return false;
        tmin = std::fmax(tmin, enter);
        tmax = std::fmin(tmax, leave);
    }
    // tmax < 0: the box lies behind the origin.
    return !(tmin > FAR_ENTRY || tmax < 0.0f);
}

// ---- Distances ----

float Math::distance_point_line(const vec4& line_point, const vec4& line_direction, const vec4& point)
{
    const vec4 v = difference(point, line_point);
    const float s = v.dot(line_direction);
    const vec4 foot = line_point + line_direction * s;
    return difference(point, foot).length();
}

// ---- Window positions ----

bool Math::project_3d_to_2d(const mat4& matrix, const Viewport& viewport, const vec4& point, vec4* out)
{
    if (!out)
        return false;
    const vec4 c = matrix * point;
    if (c.w == 0.0f)
        return false;
    const float nx = c.x / c.w, ny = c.y / c.w, nz = c.z / c.w;
    out->x = static_cast<float>(viewport.x) + static_cast<float>(viewport.width) * (1.0f + nx) * 0.5f;
    out->y = static_cast<float>(viewport.y) + static_cast<float>(viewport.height) * (1.0f + ny) * 0.5f;
    out->z = (1.0f + nz) * 0.5f;
    return true;
}

bool Math::project_3d_to_2d_v2(const mat4& a, const mat4& b, const mat4& c, const Viewport& viewport,
                               const vec4& point, vec4* out)
{
    return project_3d_to_2d(a * b * c, viewport, point, out);
}

}  // namespace vyk
