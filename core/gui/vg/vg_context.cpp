// The vector-graphics context: its life, frames, the state stack, transforms and scissors.
#include "core/gui/vg/vg_context.h"

#include <algorithm>
#include <cmath>

#include "core/gui/vg/vg_text.h"
#include "core/gui/vg/vg_transform.h"

namespace vyk {

NVGcontext::NVGcontext() = default;
NVGcontext::~NVGcontext() = default;

NVGcontext* vg_create_context(std::unique_ptr<VgRenderer> renderer, int flags)
{
    if (!renderer)
        return nullptr;
    NVGcontext* ctx = new NVGcontext;
    ctx->flags = flags;
    ctx->text.reset(new VgText(*renderer));
    ctx->renderer = std::move(renderer);
    // Calls made before the first frame act on a state of their own, never on none.
    nvgSave(ctx);
    nvgReset(ctx);
    return ctx;
}

void vg_delete_context(NVGcontext* ctx) { delete ctx; }

VgState& vg_state(NVGcontext* ctx) { return ctx->states[ctx->nstates > 0 ? ctx->nstates - 1 : 0]; }

// ---- frames ----

void nvgBeginFrame(NVGcontext* ctx, float width, float height, float ratio)
{
    if (!ctx)
        return;
    if (!(ratio > 0.0f))
        ratio = 1.0f;
    ctx->nstates = 0;
    nvgSave(ctx);
    nvgReset(ctx);
    ctx->device_px_ratio = ratio;
    ctx->tess_tol = 0.25f / ratio;
    ctx->dist_tol = 0.01f / ratio;
    ctx->fringe_width = 1.0f / ratio;
    // A path kept from the last frame is flattened again at this frame's tolerances.
    ctx->cache_current = false;
    ctx->renderer->viewport(width, height, ratio);
}

void nvgEndFrame(NVGcontext* ctx)
{
    if (!ctx)
        return;
    // The text drawn this frame samples glyphs that must be in the atlas before it renders.
    ctx->text->flush_atlas();
    ctx->renderer->flush();
}

// ---- state ----

void nvgSave(NVGcontext* ctx)
{
    if (!ctx || ctx->nstates >= VG_MAX_STATES)
        return;
    if (ctx->nstates > 0)
        ctx->states[ctx->nstates] = ctx->states[ctx->nstates - 1];
    ctx->nstates++;
}

void nvgRestore(NVGcontext* ctx)
{
    if (!ctx || ctx->nstates <= 1)
        return;
    ctx->nstates--;
}

void nvgReset(NVGcontext* ctx)
{
    if (!ctx)
        return;
    VgState& state = vg_state(ctx);
    state.fill = vg_color_paint(nvgRGBA(255, 255, 255, 255));
    state.stroke = vg_color_paint(nvgRGBA(0, 0, 0, 255));
    state.stroke_width = 1.0f;
    state.miter_limit = 10.0f;
    state.line_cap = NVG_BUTT;
    state.line_join = NVG_MITER;
    state.alpha = 1.0f;
    vg_xform_identity(state.xform);
    vg_xform_identity(state.scissor.xform);
    state.scissor.extent[0] = -1.0f;
    state.scissor.extent[1] = -1.0f;
    state.font_size = 16.0f;
    state.letter_spacing = 0.0f;
    state.line_height = 1.0f;
    state.font_blur = 0.0f;
    state.text_align = NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE;
    state.font_id = -1;
}

void nvgGlobalAlpha(NVGcontext* ctx, float alpha)
{
    if (!ctx)
        return;
    vg_state(ctx).alpha = std::isnan(alpha) ? 1.0f : std::min(1.0f, std::max(0.0f, alpha));
}

// ---- transforms: each acts in the current local space, before what is there ----

void nvgResetTransform(NVGcontext* ctx)
{
    if (ctx)
        vg_xform_identity(vg_state(ctx).xform);
}

void nvgTranslate(NVGcontext* ctx, float x, float y)
{
    if (!ctx)
        return;
    float t[6];
    vg_xform_translate(t, x, y);
    vg_xform_premultiply(vg_state(ctx).xform, t);
}

void nvgRotate(NVGcontext* ctx, float angle)
{
    if (!ctx)
        return;
    float t[6];
    vg_xform_rotate(t, angle);
    vg_xform_premultiply(vg_state(ctx).xform, t);
}

void nvgScale(NVGcontext* ctx, float x, float y)
{
    if (!ctx)
        return;
    float t[6];
    vg_xform_scale(t, x, y);
    vg_xform_premultiply(vg_state(ctx).xform, t);
}

// ---- scissor ----

void nvgScissor(NVGcontext* ctx, float x, float y, float w, float h)
{
    if (!ctx)
        return;
    VgState& state = vg_state(ctx);
    w = std::max(0.0f, w);
    h = std::max(0.0f, h);
    vg_xform_translate(state.scissor.xform, x + w * 0.5f, y + h * 0.5f);
    vg_xform_multiply(state.scissor.xform, state.xform);
    state.scissor.extent[0] = w * 0.5f;
    state.scissor.extent[1] = h * 0.5f;
}

void nvgIntersectScissor(NVGcontext* ctx, float x, float y, float w, float h)
{
    if (!ctx)
        return;
    const VgState& state = vg_state(ctx);
    if (state.scissor.extent[0] < 0.0f) {
        nvgScissor(ctx, x, y, w, h);
        return;
    }
    // The current scissor seen from the current space; under a rotation its box grows to hold
    // the rotated rectangle, so the overlap stays an axis-aligned rectangle of this space.
    float to_local[6];
    float inverse[6];
    for (int i = 0; i < 6; ++i)
        to_local[i] = state.scissor.xform[i];
    vg_xform_inverse(inverse, state.xform);
    vg_xform_multiply(to_local, inverse);
    const float ex = state.scissor.extent[0];
    const float ey = state.scissor.extent[1];
    const float half_w = ex * std::fabs(to_local[0]) + ey * std::fabs(to_local[2]);
    const float half_h = ex * std::fabs(to_local[1]) + ey * std::fabs(to_local[3]);
    const float minx = std::max(to_local[4] - half_w, x);
    const float miny = std::max(to_local[5] - half_h, y);
    const float maxx = std::min(to_local[4] + half_w, x + w);
    const float maxy = std::min(to_local[5] + half_h, y + h);
    nvgScissor(ctx, minx, miny, maxx - minx, maxy - miny);
}

void nvgResetScissor(NVGcontext* ctx)
{
    if (!ctx)
        return;
    VgState& state = vg_state(ctx);
    vg_xform_identity(state.scissor.xform);
    state.scissor.extent[0] = -1.0f;
    state.scissor.extent[1] = -1.0f;
}

}  // namespace vyk
