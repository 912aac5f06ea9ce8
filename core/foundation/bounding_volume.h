// An object's axis-aligned box and sphere radius in its own frame, and the same
// box after the object's transform (the absolute values) for culling and picking.
//
// Only x, y and z of the vectors are computed; each w keeps the value it has.
// Sizes and centres, local and absolute, are only as fresh as the last update.
#pragma once

#include "core/base/vec4.h"

namespace vyk {

struct mat4;

class BoundingVolume {
public:
    // Empty, as reset leaves it.
    BoundingVolume();
    virtual ~BoundingVolume();
    BoundingVolume(const BoundingVolume&) = default;
    BoundingVolume& operator=(const BoundingVolume&) = default;

    // The box inside out (minimum 1e30, maximum −1e30), so that the first merge takes the other box.
    void reset();

    void set_aabb_min(const vec4& v);
    void set_aabb_max(const vec4& v);
    // Leaves the dirty flag alone: nothing of the box depends on the radius.
    void set_sphere_radius(float radius);

    // Grows the local box to enclose the other's local box; the radius stays.
    void merge(const BoundingVolume& other);
    // Local size and centre, then the absolute box around the eight corners moved by m. A box
    // that holds nothing (the empty box) gives a volume of no size at the origin moved by m.
    void update(const mat4& m);

    const vec4& get_aabb_min() const { return aabb_min_; }
    const vec4& get_aabb_max() const { return aabb_max_; }
    const vec4& get_absolute_aabb_min() const { return absolute_aabb_min_; }
    const vec4& get_absolute_aabb_max() const { return absolute_aabb_max_; }
    float get_sphere_radius() const { return sphere_radius_; }
    float get_absolute_sphere_radius() const { return absolute_sphere_radius_; }
    const vec4& get_aabb_size() const { return aabb_size_; }
    const vec4& get_absolute_aabb_size() const { return absolute_aabb_size_; }
    const vec4& get_center() const { return center_; }
    const vec4& get_absolute_center() const { return absolute_center_; }
    bool is_dirty() const { return dirty_; }

private:
    void update_empty(const mat4& m);

    vec4 aabb_min_;
    vec4 aabb_max_;
    vec4 absolute_aabb_min_;
    vec4 absolute_aabb_max_;
    bool dirty_ = false;
    float sphere_radius_ = 0.0f;
    float absolute_sphere_radius_ = 0.0f;
    vec4 aabb_size_;
    vec4 absolute_aabb_size_;
    vec4 center_;
    vec4 absolute_center_;
};

}  // namespace vyk
