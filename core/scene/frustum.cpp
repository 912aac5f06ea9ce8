/*
 * Turns a projection and a view matrix into six plane equations and culls points, spheres and
 * boxes against them. The tests read only the stored planes, so update has to run after each
 * camera change and before the tests that depend on it. Each test walks the planes in order and
 * stops at the first one that rejects the shape. The overloads for bounding volumes use their
 * absolute values, which must be in the space the view matrix takes as input.
 */
#include "core/scene/frustum.h"

#include <cmath>

#include "core/foundation/bounding_volume.h"

namespace vyk {

namespace {

constexpr int PLANE_COUNT = 6;
// Planes 0 to 4 (right, left, bottom, top, near) without the far plane.
constexpr int PLANES_WITHOUT_FAR = 5;

// Each plane is row 3 of the clip matrix plus or minus one other row, in plane order.
struct PlaneFromRows {
    int row;
    float sign;
};
constexpr PlaneFromRows PLANE_ROWS[PLANE_COUNT] = {
    {0, -1.0f},  // right
    {0, 1.0f},   // left
    {1, 1.0f},   // bottom
    {1, -1.0f},  // top
    {2, 1.0f},   // near
    {2, -1.0f},  // far
};

// Skipping works by shortening the loop, so the far plane must stay last in the table.
int tested_planes(bool skip_far_plane) { return skip_far_plane ? PLANES_WITHOUT_FAR : PLANE_COUNT; }

}  // namespace

Frustum::Frustum() : planes_{}
{
    clip_.zero();
}

Frustum::~Frustum() = default;

void Frustum::update(const mat4* projection, const mat4* view)
{
    if (!projection || !view)
        return;
    clip_ = *projection * *view;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        float* plane = planes_[p];
        // Element (row, column) is at m[column * 4 + row]. The left plane is row 3 plus row 0,
        // which keeps points whose clip x is at least -w.
        for (int column = 0; column < 4; ++column)
            plane[column] = clip_.m[column * 4 + 3] + PLANE_ROWS[p].sign * clip_.m[column * 4 + PLANE_ROWS[p].row];
        // A degenerate matrix gives a plane without a normal; a zero plane then
        // accepts everything rather than dividing into NaNs.
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // The fourth term is divided too, so distance gives true lengths that can be compared with
        // a radius.
        for (int k = 0; k < 4; ++k)
            plane[k] = length > 0.0f ? plane[k] / length : 0.0f;
    }
}

float Frustum::distance(int plane, float x, float y, float z) const
{
    const float* q = planes_[plane];
    return q[0] * x + q[1] * y + q[2] * z + q[3];
}

bool Frustum::check_point(float x, float y, float z, bool skip_far_plane) const
{
    const int count = tested_planes(skip_far_plane);
    for (int p = 0; p < count; ++p)
        if (distance(p, x, y, z) < 0.0f)
            return false;
    return true;
}

bool Frustum::check_point(const vec3& p, bool skip_far_plane) const
{
    return check_point(p.x, p.y, p.z, skip_far_plane);
}

bool Frustum::check_point(const vec4& p, bool skip_far_plane) const
{
    return check_point(p.x, p.y, p.z, skip_far_plane);
}

bool Frustum::check_sphere(const vec4& center, float radius, bool skip_far_plane) const
{
    const int count = tested_planes(skip_far_plane);
    // A sphere of radius 2 whose centre is 1.5 behind a plane still reaches through it and passes;
    // at 2.5 behind it is culled.
    for (int p = 0; p < count; ++p)
        if (distance(p, center.x, center.y, center.z) < -radius)
            return false;
    return true;
}

bool Frustum::check_sphere(const BoundingVolume& bv, bool skip_far_plane) const
{
    return check_sphere(bv.get_absolute_center(), bv.get_absolute_sphere_radius(), skip_far_plane);
}

bool Frustum::check_axis_aligned_box(const BoundingVolume& bv, bool skip_far_plane) const
{
    const vec4& c = bv.get_absolute_center();
    const vec4& s = bv.get_absolute_aabb_size();
    const float half[3] = {s.x / 2.0f, s.y / 2.0f, s.z / 2.0f};
    const int count = tested_planes(skip_far_plane);
    for (int p = 0; p < count; ++p) {
        bool all_behind = true;
        // The three bits of `corner` choose the signs of x, y and z: corner 5 is +x, -y, +z. The
        // loop ends at the first corner that is not behind the plane, as that plane can no longer
        // cull the box.
        for (int corner = 0; corner < 8 && all_behind; ++corner) {
            const float x = c.x + ((corner & 1) ? half[0] : -half[0]);
            const float y = c.y + ((corner & 2) ? half[1] : -half[1]);
            const float z = c.z + ((corner & 4) ? half[2] : -half[2]);
            all_behind = distance(p, x, y, z) < 0.0f;
        }
        if (all_behind)
            return false;
    }
    return true;
}

}  // namespace vyk
