// What the widget and demo drawings handed the recording back end, picked out by paint: the
// fills of one solid colour, and where each of their shapes lies.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/core/gui/vg_recording_renderer.h"

namespace nvgtest {

inline bool same_color(vyk::NVGcolor a, vyk::NVGcolor b)
{
    const float tolerance = 1e-4f;
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance && std::fabs(a.a - b.a) < tolerance;
}

inline bool solid(const vgtest::RecordedCall& call, vyk::NVGcolor color)
{
    return same_color(call.paint.innerColor, color) && same_color(call.paint.outerColor, color);
}

inline std::vector<vgtest::RecordedCall> calls_of(const std::vector<vgtest::RecordedCall>& calls,
                                                  vgtest::CallKind kind)
{
    std::vector<vgtest::RecordedCall> found;
    for (const vgtest::RecordedCall& call : calls)
        if (call.kind == kind)
            found.push_back(call);
    return found;
}

// The fills painted in one solid colour, in order.
inline std::vector<vgtest::RecordedCall> solid_fills(const std::vector<vgtest::RecordedCall>& calls,
                                                     vyk::NVGcolor color)
{
    std::vector<vgtest::RecordedCall> found;
    for (const vgtest::RecordedCall& call : calls_of(calls, vgtest::CallKind::FILL))
        if (solid(call, color))
            found.push_back(call);
    return found;
}

struct Extent {
    float x0, y0, x1, y1;
    float centre_x() const { return (x0 + x1) / 2; }
    float centre_y() const { return (y0 + y1) / 2; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

// The extent of a path's interior fan.
inline Extent extent_of(const vgtest::RecordedPath& path)
{
    Extent e{1e9f, 1e9f, -1e9f, -1e9f};
    for (const vyk::VgVertex& v : path.fill) {
        e.x0 = std::min(e.x0, v.x);
        e.y0 = std::min(e.y0, v.y);
        e.x1 = std::max(e.x1, v.x);
        e.y1 = std::max(e.y1, v.y);
    }
    return e;
}

}  // namespace nvgtest
