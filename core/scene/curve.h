// A free curve of points drawn as a line strip: each point is kept and written to the vertex of
// the same index.
#pragma once

#include <cstddef>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class Renderer;

class Curve : public Polyline {
public:
    Curve();
    ~Curve() override;

    // Frees the points, then the polyline's clean-up.
    bool _cleanup(Renderer* renderer) override;

    // Replaces the points by n points at (0, 0, 0, 1) and as many vertices. A failed point
    // allocation is logged and answers false, keeping the count n without points. A curve of no
    // points holds nothing to allocate and answers true; its store still refuses 0 vertices.
    bool alloc(size_t n);
    bool free();
    size_t get_num_points() const;

    // False without points, for a null source or for an index at or past the point count;
    // otherwise the point is kept and its vertex written (the vertex write's answer).
    bool set_value(size_t i, const vec4& p);
    // w 1.
    bool set_value(size_t i, const vec3& p);
    bool set_value(size_t i, float x, float y, float z, float w);
    bool set_value(size_t i, const float* xyzw);

    // Past the points, or without them: (0, 0, 0, 1), (0, 0, 0) and null.
    vec4 get_value_vec4(size_t i) const;
    vec3 get_value_vec3(size_t i) const;
    vec4* get_value_vec4_ptr(size_t i);
    float* get_value_xyzw_ptr(size_t i);

private:
    bool holds(size_t i) const { return points_ && i < num_points_; }

    size_t num_points_ = 0;
    vec4* points_ = nullptr;
};

}  // namespace vyk
