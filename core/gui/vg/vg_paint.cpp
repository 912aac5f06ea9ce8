// Colours and paints: solid colours, the three gradients, and the fill paint of the state.
#include <algorithm>
#include <cmath>

#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_transform.h"

namespace vyk {

namespace {

// Beyond this distance along a linear gradient's normal the ramp is never seen: the box it
// is measured from is this wide on either side of the line through its ends.
const float LINEAR_GRADIENT_REACH = 1e5f;

float clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

float hue_channel(float h, float m1, float m2)
{
    if (h < 0.0f)
        h += 1.0f;
    if (h > 1.0f)
        h -= 1.0f;
    if (h < 1.0f / 6.0f)
        return m1 + (m2 - m1) * h * 6.0f;
    if (h < 3.0f / 6.0f)
        return m2;
    if (h < 4.0f / 6.0f)
        return m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6.0f;
    return m1;
}

NVGpaint ramp_paint(const float* xform, float extent_x, float extent_y, float radius,
                    float feather, NVGcolor inner, NVGcolor outer)
{
    NVGpaint paint;
    for (int i = 0; i < 6; ++i)
        paint.xform[i] = xform[i];
    paint.extent[0] = extent_x;
    paint.extent[1] = extent_y;
    paint.radius = radius;
    paint.feather = std::max(1.0f, feather);
    paint.innerColor = inner;
    paint.outerColor = outer;
    return paint;
}

}  // namespace

// ---- colours ----

NVGcolor nvgRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return NVGcolor{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

NVGcolor nvgRGBAf(float r, float g, float b, float a) { return NVGcolor{r, g, b, a}; }

NVGcolor nvgHSLA(float h, float s, float l, unsigned char a)
{
    h = std::fmod(h, 1.0f);
    if (h < 0.0f)
        h += 1.0f;
    s = clamp01(s);
    l = clamp01(l);
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    return NVGcolor{clamp01(hue_channel(h + 1.0f / 3.0f, m1, m2)), clamp01(hue_channel(h, m1, m2)),
                    clamp01(hue_channel(h - 1.0f / 3.0f, m1, m2)), a / 255.0f};
}

// ---- paints ----

NVGpaint vg_color_paint(NVGcolor color)
{
    float identity[6];
    vg_xform_identity(identity);
    return ramp_paint(identity, 0.0f, 0.0f, 0.0f, 1.0f, color, color);
}

NVGpaint vg_paint_to_window(const NVGpaint& paint, const VgState& state)
{
    NVGpaint placed = paint;
    vg_xform_multiply(placed.xform, state.xform);
    return placed;
}

NVGpaint vg_paint_times_alpha(const NVGpaint& paint, float alpha)
{
    NVGpaint faded = paint;
    faded.innerColor.a *= alpha;
    faded.outerColor.a *= alpha;
    return faded;
}

// The ramp runs across the edge of a box so wide that only its far side, through the middle
// of start and end, is ever reached: the box's distance there is the distance along the line.
NVGpaint nvgLinearGradient(NVGcontext* ctx, float sx, float sy, float ex, float ey, NVGcolor icol,
                           NVGcolor ocol)
{
    if (!ctx)
        return NVGpaint{};
    float dx = ex - sx;
    float dy = ey - sy;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > 0.0001f) {
        dx /= d;
        dy /= d;
    } else {
        dx = 0.0f;
        dy = 1.0f;
    }
    const float L = LINEAR_GRADIENT_REACH;
    const float xform[6] = {dy, -dx, dx, dy, sx - dx * L, sy - dy * L};
    return ramp_paint(xform, L, L + d * 0.5f, 0.0f, d, icol, ocol);
}

NVGpaint nvgBoxGradient(NVGcontext* ctx, float x, float y, float w, float h, float r, float f,
                        NVGcolor icol, NVGcolor ocol)
{
    if (!ctx)
        return NVGpaint{};
    float xform[6];
    vg_xform_translate(xform, x + w * 0.5f, y + h * 0.5f);
    return ramp_paint(xform, w * 0.5f, h * 0.5f, r, f, icol, ocol);
}

NVGpaint nvgRadialGradient(NVGcontext* ctx, float cx, float cy, float inr, float outr,
                           NVGcolor icol, NVGcolor ocol)
{
    if (!ctx)
        return NVGpaint{};
    const float r = (inr + outr) * 0.5f;
    float xform[6];
    vg_xform_translate(xform, cx, cy);
    return ramp_paint(xform, r, r, r, outr - inr, icol, ocol);
}

void nvgFillColor(NVGcontext* ctx, NVGcolor color)
{
    if (ctx)
        vg_state(ctx).fill = vg_color_paint(color);
}

void nvgFillPaint(NVGcontext* ctx, NVGpaint paint)
{
    if (ctx)
        vg_state(ctx).fill = vg_paint_to_window(paint, vg_state(ctx));
}

}  // namespace vyk
