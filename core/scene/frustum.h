// The six clip planes of a projection × view matrix and the culling tests on them.
//
// A point is inside a plane (a, b, c, d) when a·x + b·y + c·z + d ≥ 0. Every test
// answers true when the shape may be visible and false only when it is certainly
// outside; with skip_far_plane set the far plane is left out. A frustum that was
// never updated has all-zero planes and accepts everything.
#pragma once

#include "core/base/mat4.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"

namespace vyk {

class BoundingVolume;

class Frustum {
public:
    Frustum();
    virtual ~Frustum();
    Frustum(const Frustum&) = default;
    Frustum& operator=(const Frustum&) = default;

    // Planes of projection × view; a null matrix leaves the frustum as it was.
    void update(const mat4* projection, const mat4* view);

    bool check_point(float x, float y, float z, bool skip_far_plane) const;
    bool check_point(const vec3& p, bool skip_far_plane) const;
    // w is not used.
    bool check_point(const vec4& p, bool skip_far_plane) const;

    bool check_sphere(const vec4& center, float radius, bool skip_far_plane) const;
    // The absolute centre and absolute sphere radius of the volume.
    bool check_sphere(const BoundingVolume& bv, bool skip_far_plane) const;

    // The absolute box of the volume. A box is culled only when it lies wholly
    // behind one plane, so a box beyond the edge where two planes meet passes.
    bool check_axis_aligned_box(const BoundingVolume& bv, bool skip_far_plane) const;

private:
    float distance(int plane, float x, float y, float z) const;

    // In the order right, left, bottom, top, near, far: the tests go through them in that order.
    float planes_[6][4];
    mat4 clip_;
};

}  // namespace vyk
