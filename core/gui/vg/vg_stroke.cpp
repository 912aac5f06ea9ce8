// Stand-in until strokes land.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/gui/vg/vg_geometry.h"

#include "core/gui/vg/vg.h"

namespace vyk {

void nvgStrokeColor(NVGcontext* ctx, NVGcolor color)
{
}

void nvgStrokePaint(NVGcontext* ctx, NVGpaint paint)
{
}

void nvgStrokeWidth(NVGcontext* ctx, float width)
{
}

void nvgLineCap(NVGcontext* ctx, int cap)
{
}

void nvgLineJoin(NVGcontext* ctx, int join)
{
}

void nvgMiterLimit(NVGcontext* ctx, float limit)
{
}

void nvgStroke(NVGcontext* ctx)
{
}

void vg_calculate_joins(VgPathCache&, float, int, float) {}

bool vg_expand_stroke(VgPathCache&, float, float, int, int, float, float) { return false; }

}  // namespace vyk
