// A free curve of points drawn as a line strip. For now it keeps its points only: the polyline it
// derives from holds no vertices yet, so nothing is drawn.
#pragma once

#include <cstddef>

#include "core/foundation/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class Curve : public Polyline {
public:
    Curve();
    ~Curve() override;
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    // Replaces the points by n points at (0, 0, 0, 1).
    bool alloc(size_t n);
    bool free();
    size_t get_num_points() const;

    // False without points or for an index at or past the point count.
    bool set_value(size_t i, const vec4& p);
    // The stored point, or (0, 0, 0, 1) past the points.
    vec4 get_value_vec4(size_t i) const;

    bool _cleanup(Renderer* renderer) override;

private:
    size_t num_points_ = 0;
    vec4* points_ = nullptr;
};

}  // namespace vyk
