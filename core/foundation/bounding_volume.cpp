#include "core/foundation/bounding_volume.h"

#include <algorithm>

#include "core/base/mat4.h"

namespace vyk {

namespace {

constexpr float EMPTY_EXTENT = 1e30f;

void set_xyz(vec4& v, float x, float y, float z)
{
    v.x = x;
    v.y = y;
    v.z = z;
}

// size = max − min and centre = min + size / 2, w of both untouched.
void size_and_center(const vec4& min, const vec4& max, vec4& size, vec4& center)
{
    set_xyz(size, max.x - min.x, max.y - min.y, max.z - min.z);
    set_xyz(center, min.x + size.x / 2.0f, min.y + size.y / 2.0f, min.z + size.z / 2.0f);
}

// A box whose minimum passes its maximum on some axis holds nothing: the reset markers of an
// object without geometry, or corners set the wrong way round.
bool holds_nothing(const vec4& min, const vec4& max)
{
    return min.x > max.x || min.y > max.y || min.z > max.z;
}

}  // namespace

BoundingVolume::BoundingVolume() { reset(); }

BoundingVolume::~BoundingVolume() = default;

void BoundingVolume::reset()
{
    const vec4 empty_min(EMPTY_EXTENT, EMPTY_EXTENT, EMPTY_EXTENT, 1.0f);
    const vec4 empty_max(-EMPTY_EXTENT, -EMPTY_EXTENT, -EMPTY_EXTENT, 1.0f);
    aabb_min_ = empty_min;
    aabb_max_ = empty_max;
    absolute_aabb_min_ = empty_min;
    absolute_aabb_max_ = empty_max;
    dirty_ = false;
    sphere_radius_ = 0.0f;
    absolute_sphere_radius_ = 0.0f;
    aabb_size_ = vec4();
    absolute_aabb_size_ = vec4();
    center_ = vec4();
    absolute_center_ = vec4();
}

void BoundingVolume::set_aabb_min(const vec4& v)
{
    aabb_min_ = v;
    dirty_ = true;
}

void BoundingVolume::set_aabb_max(const vec4& v)
{
    aabb_max_ = v;
    dirty_ = true;
}

void BoundingVolume::set_sphere_radius(float radius) { sphere_radius_ = radius; }

void BoundingVolume::merge(const BoundingVolume& other)
{
    const vec4& o_min = other.aabb_min_;
    const vec4& o_max = other.aabb_max_;
    set_xyz(aabb_min_, std::min(aabb_min_.x, o_min.x), std::min(aabb_min_.y, o_min.y),
            std::min(aabb_min_.z, o_min.z));
    set_xyz(aabb_max_, std::max(aabb_max_.x, o_max.x), std::max(aabb_max_.y, o_max.y),
            std::max(aabb_max_.z, o_max.z));
    dirty_ = true;
}

void BoundingVolume::update(const mat4& m)
{
    // Sizes and corners of the markers would be +-2e30: nothing sits at the object's origin
    // instead. The local corners keep their markers, so that a merge still takes the other box.
    if (holds_nothing(aabb_min_, aabb_max_)) {
        update_empty(m);
        return;
    }
    size_and_center(aabb_min_, aabb_max_, aabb_size_, center_);

    // Every corner, not just the centre and size: a rotation widens the box.
    const float half[3] = {aabb_size_.x / 2.0f, aabb_size_.y / 2.0f, aabb_size_.z / 2.0f};
    for (int corner = 0; corner < 8; ++corner) {
        const vec4 local(center_.x + ((corner & 1) ? half[0] : -half[0]),
                         center_.y + ((corner & 2) ? half[1] : -half[1]),
                         center_.z + ((corner & 4) ? half[2] : -half[2]), 1.0f);
        const vec4 moved = m * local;
        if (corner == 0) {
            set_xyz(absolute_aabb_min_, moved.x, moved.y, moved.z);
            set_xyz(absolute_aabb_max_, moved.x, moved.y, moved.z);
            continue;
        }
        set_xyz(absolute_aabb_min_, std::min(absolute_aabb_min_.x, moved.x), std::min(absolute_aabb_min_.y, moved.y),
                std::min(absolute_aabb_min_.z, moved.z));
        set_xyz(absolute_aabb_max_, std::max(absolute_aabb_max_.x, moved.x), std::max(absolute_aabb_max_.y, moved.y),
                std::max(absolute_aabb_max_.z, moved.z));
    }

    // Kept: the radius is copied, not scaled, so a scaled object's sphere stays its local size.
    absolute_sphere_radius_ = sphere_radius_;
    size_and_center(absolute_aabb_min_, absolute_aabb_max_, absolute_aabb_size_, absolute_center_);
    dirty_ = false;
}

void BoundingVolume::update_empty(const mat4& m)
{
    set_xyz(aabb_size_, 0.0f, 0.0f, 0.0f);
    set_xyz(center_, 0.0f, 0.0f, 0.0f);
    const vec4 origin = m * vec4(0.0f, 0.0f, 0.0f, 1.0f);
    set_xyz(absolute_aabb_min_, origin.x, origin.y, origin.z);
    set_xyz(absolute_aabb_max_, origin.x, origin.y, origin.z);
    set_xyz(absolute_aabb_size_, 0.0f, 0.0f, 0.0f);
    set_xyz(absolute_center_, origin.x, origin.y, origin.z);
    absolute_sphere_radius_ = sphere_radius_;
    dirty_ = false;
}

}  // namespace vyk
