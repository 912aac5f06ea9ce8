// The stroke calls: the state's stroke paint, width, caps, joins and miter limit, and nvgStroke,
// which expands the current path into strips and hands them to the back end.
#include <algorithm>

#include "core/gui/vg/vg.h"
#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_geometry.h"
#include "core/gui/vg/vg_transform.h"

namespace vyk {

namespace {

// A bound on the width, so that a large scale cannot make strips of any size.
const float MAX_STROKE_WIDTH = 200.0f;

}  // namespace

void nvgStrokeColor(NVGcontext* ctx, NVGcolor color)
{
    if (ctx)
        vg_state(ctx).stroke = vg_color_paint(color);
}

void nvgStrokePaint(NVGcontext* ctx, NVGpaint paint)
{
    if (ctx)
        vg_state(ctx).stroke = vg_paint_to_window(paint, vg_state(ctx));
}

void nvgStrokeWidth(NVGcontext* ctx, float width)
{
    if (ctx)
        vg_state(ctx).stroke_width = width;
}

void nvgLineCap(NVGcontext* ctx, int cap)
{
    if (ctx)
        vg_state(ctx).line_cap = cap;
}

void nvgLineJoin(NVGcontext* ctx, int join)
{
    if (ctx)
        vg_state(ctx).line_join = join;
}

void nvgMiterLimit(NVGcontext* ctx, float limit)
{
    if (ctx)
        vg_state(ctx).miter_limit = limit;
}

void nvgStroke(NVGcontext* ctx)
{
    if (!ctx)
        return;
    const VgState& state = vg_state(ctx);
    const float fringe = ctx->fringe_width;
    float width = std::clamp(state.stroke_width * vg_xform_average_scale(state.xform), 0.0f,
                             MAX_STROKE_WIDTH);
    NVGpaint paint = state.stroke;
    // A line thinner than a pixel is drawn one fringe wide at the alpha its area would give.
    if (width < fringe) {
        paint = vg_paint_times_alpha(paint, width / fringe);
        width = fringe;
    }
    paint = vg_paint_times_alpha(paint, state.alpha);

    vg_flatten_paths(ctx);
    const bool antialias = ctx->flags & NVG_ANTIALIAS;
    const float half = width * 0.5f + (antialias ? fringe * 0.5f : 0.0f);
    if (!vg_expand_stroke(ctx->cache, half, antialias ? fringe : 0.0f, state.line_cap,
                          state.line_join, state.miter_limit, ctx->tess_tol))
        return;
    ctx->renderer->stroke(paint, state.scissor, fringe, width, ctx->cache.draws.data(),
                          static_cast<int>(ctx->cache.draws.size()));
}

}  // namespace vyk
