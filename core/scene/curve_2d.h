// One curve of a 2D graph: the curve it draws, the points given one by one and the newest scalars
// of a stream, which are laid out evenly along the X axis at every draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/base/vec4.h"

namespace vyk {

class Curve;
class Renderer;

class _Curve2D {
public:
    _Curve2D() = default;
    ~_Curve2D();
    _Curve2D(const _Curve2D&) = delete;
    _Curve2D& operator=(const _Curve2D&) = delete;

    bool init(size_t n);
    bool cleanup(Renderer* renderer);

    // Appends a scalar position; only the newest point-count entries are kept, since a layout
    // never shows more, while the count of all appended ones goes on.
    void add_scalar(const vec4& p);

    size_t diff_points = 0;
    size_t draw_count = 0;
    Curve* curve = nullptr;
    vec4* values = nullptr;
    std::deque<vec4> scalars;
    uint64_t scalars_added = 0;
};

// Lays the newest scalars out from x0 to x1 at height y0 and answers how many points it placed;
// 0, and nothing changed, while no scalar was ever appended.
size_t _sync_curve2d_scalars(_Curve2D* curve2d, float x0, float x1, float y0, bool viewport_mode,
                             float width, float height);

}  // namespace vyk
