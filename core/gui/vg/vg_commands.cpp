// The path commands of a context: each recorded with its points already carried to window
// space by the state's transform, so later transforms leave them as they are.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/gui/vg/vg_context.h"
#include "core/base/math_constants.h"
#include "core/gui/vg/vg_transform.h"

namespace vyk {

namespace {

// Control-point distance of a cubic quarter circle: the curve meets the circle at the middle.
const float KAPPA90 = 0.5522847493f;

// Appends one command with its points carried to window space by the state's transform.
void record(NVGcontext* ctx, std::initializer_list<float> values)
{
    const float* v = values.begin();
    const int command = static_cast<int>(v[0]);
    const float* xform = vg_state(ctx).xform;
    ctx->commands.push_back(v[0]);
    for (int i = 0; i < vg_command_points(command); ++i) {
        float x, y;
        vg_xform_point(&x, &y, xform, v[1 + 2 * i], v[2 + 2 * i]);
        ctx->commands.push_back(x);
        ctx->commands.push_back(y);
        ctx->command_x = x;
        ctx->command_y = y;
    }
    if (command == VG_WINDING)
        ctx->commands.push_back(v[1]);
    ctx->cache_current = false;
}

}  // namespace

void nvgBeginPath(NVGcontext* ctx)
{
    if (!ctx)
        return;
    ctx->commands.clear();
    ctx->cache_current = false;
}

void nvgMoveTo(NVGcontext* ctx, float x, float y)
{
    if (ctx)
        record(ctx, {VG_MOVETO, x, y});
}

void nvgLineTo(NVGcontext* ctx, float x, float y)
{
    if (ctx)
        record(ctx, {VG_LINETO, x, y});
}

void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (ctx)
        record(ctx, {VG_BEZIERTO, c1x, c1y, c2x, c2y, x, y});
}

void nvgClosePath(NVGcontext* ctx)
{
    if (ctx)
        record(ctx, {VG_CLOSE});
}

void nvgPathWinding(NVGcontext* ctx, int dir)
{
    if (ctx)
        record(ctx, {VG_WINDING, static_cast<float>(dir)});
}

// Angles grow clockwise on screen (y down): NVG_CW sweeps forward from a0 to a1, NVG_CCW
// backward; a sweep of a whole turn or more draws the full circle once. The arc continues the
// current sub-path with a line to its start, or starts the path when it is empty.
void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir)
{
    if (!ctx)
        return;
    float da = a1 - a0;
    if (!std::isfinite(da) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r))
        return;
    const float full_turn = 2.0f * PI;
    if (dir == NVG_CW)
        da = std::fabs(da) >= full_turn ? full_turn : (da < 0.0f ? da + full_turn : da);
    else
        da = std::fabs(da) >= full_turn ? -full_turn : (da > 0.0f ? da - full_turn : da);

    const int quarter_turns = static_cast<int>(std::ceil(std::fabs(da) / (PI * 0.5f) - 1e-4f));
    const int ndivs = std::max(1, std::min(4, quarter_turns));
    const float step = da / ndivs;
    const float k = 4.0f / 3.0f * std::tan(step / 4.0f) * r;
    float px = cx + std::cos(a0) * r;
    float py = cy + std::sin(a0) * r;
    record(ctx, {ctx->commands.empty() ? float(VG_MOVETO) : float(VG_LINETO), px, py});
    for (int i = 1; i <= ndivs; ++i) {
        const float a = a0 + step * i;
        const float x = cx + std::cos(a) * r;
        const float y = cy + std::sin(a) * r;
        const float a_prev = a - step;
        record(ctx, {VG_BEZIERTO, px - std::sin(a_prev) * k, py + std::cos(a_prev) * k,
                     x + std::sin(a) * k, y - std::cos(a) * k, x, y});
        px = x;
        py = y;
    }
}

void nvgRect(NVGcontext* ctx, float x, float y, float w, float h)
{
    if (!ctx)
        return;
    record(ctx, {VG_MOVETO, x, y});
    record(ctx, {VG_LINETO, x, y + h});
    record(ctx, {VG_LINETO, x + w, y + h});
    record(ctx, {VG_LINETO, x + w, y});
    record(ctx, {VG_CLOSE});
}

void nvgRoundedRect(NVGcontext* ctx, float x, float y, float w, float h, float r)
{
    if (!ctx)
        return;
    if (!(r >= 0.1f)) {
        nvgRect(ctx, x, y, w, h);
        return;
    }
    const float rx = std::min(r, std::fabs(w) * 0.5f) * (w < 0.0f ? -1.0f : 1.0f);
    const float ry = std::min(r, std::fabs(h) * 0.5f) * (h < 0.0f ? -1.0f : 1.0f);
    const float kx = rx * (1.0f - KAPPA90);
    const float ky = ry * (1.0f - KAPPA90);
    record(ctx, {VG_MOVETO, x, y + ry});
    record(ctx, {VG_LINETO, x, y + h - ry});
    record(ctx, {VG_BEZIERTO, x, y + h - ky, x + kx, y + h, x + rx, y + h});
    record(ctx, {VG_LINETO, x + w - rx, y + h});
    record(ctx, {VG_BEZIERTO, x + w - kx, y + h, x + w, y + h - ky, x + w, y + h - ry});
    record(ctx, {VG_LINETO, x + w, y + ry});
    record(ctx, {VG_BEZIERTO, x + w, y + ky, x + w - kx, y, x + w - rx, y});
    record(ctx, {VG_LINETO, x + rx, y});
    record(ctx, {VG_BEZIERTO, x + kx, y, x, y + ky, x, y + ry});
    record(ctx, {VG_CLOSE});
}

void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry)
{
    if (!ctx)
        return;
    const float kx = rx * KAPPA90;
    const float ky = ry * KAPPA90;
    record(ctx, {VG_MOVETO, cx - rx, cy});
    record(ctx, {VG_BEZIERTO, cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry});
    record(ctx, {VG_BEZIERTO, cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy});
    record(ctx, {VG_BEZIERTO, cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry});
    record(ctx, {VG_BEZIERTO, cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy});
    record(ctx, {VG_CLOSE});
}

void nvgCircle(NVGcontext* ctx, float cx, float cy, float r) { nvgEllipse(ctx, cx, cy, r, r); }

void vg_flatten_paths(NVGcontext* ctx)
{
    if (!ctx || ctx->cache_current)
        return;
    vg_flatten_commands(ctx->commands, ctx->tess_tol, ctx->dist_tol, ctx->cache);
    ctx->cache_current = true;
}

}  // namespace vyk
