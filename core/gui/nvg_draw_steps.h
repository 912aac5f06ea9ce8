// The few steps the widget and demo drawings repeat: paint then fill or stroke the current
// path, and cut a coordinate toward zero to a whole pixel.
#pragma once

#include "core/gui/vg/vg.h"

namespace vyk {
namespace nvg_steps {

inline float cut(float value) { return static_cast<float>(static_cast<int>(value)); }

inline void fill_paint(NVGcontext* ctx, NVGpaint paint)
{
    nvgFillPaint(ctx, paint);
    nvgFill(ctx);
}

inline void fill_color(NVGcontext* ctx, NVGcolor color)
{
    nvgFillColor(ctx, color);
    nvgFill(ctx);
}

inline void stroke_color(NVGcontext* ctx, NVGcolor color)
{
    nvgStrokeColor(ctx, color);
    nvgStroke(ctx);
}

}  // namespace nvg_steps
}  // namespace vyk
