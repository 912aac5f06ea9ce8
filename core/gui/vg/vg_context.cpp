// Stand-in until the context lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/gui/vg/vg_context.h"

#include "core/gui/vg/vg_text.h"
#include "core/gui/vg/vg_transform.h"

namespace vyk {

void VgPathCache::clear()
{
    points.clear();
    paths.clear();
    verts.clear();
    draws.clear();
}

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
    return ctx;
}

void vg_delete_context(NVGcontext* ctx) { delete ctx; }

void vg_flatten_paths(NVGcontext*) {}

VgState& vg_state(NVGcontext* ctx) { return ctx->states[ctx->nstates > 0 ? ctx->nstates - 1 : 0]; }

void vg_xform_identity(float*) {}
void vg_xform_translate(float*, float, float) {}
void vg_xform_scale(float*, float, float) {}
void vg_xform_rotate(float*, float) {}
void vg_xform_multiply(float*, const float*) {}
void vg_xform_premultiply(float*, const float*) {}
bool vg_xform_inverse(float*, const float*) { return false; }
void vg_xform_point(float*, float*, const float*, float, float) {}
float vg_xform_average_scale(const float*) { return 1; }

void nvgBeginFrame(NVGcontext* ctx, float width, float height, float ratio)
{
}

void nvgEndFrame(NVGcontext* ctx)
{
}

NVGcolor nvgRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return NVGcolor{};
}

NVGcolor nvgRGBAf(float r, float g, float b, float a)
{
    return NVGcolor{};
}

NVGcolor nvgHSLA(float h, float s, float l, unsigned char a)
{
    return NVGcolor{};
}

void nvgSave(NVGcontext* ctx)
{
}

void nvgRestore(NVGcontext* ctx)
{
}

void nvgReset(NVGcontext* ctx)
{
}

void nvgGlobalAlpha(NVGcontext* ctx, float alpha)
{
}

void nvgResetTransform(NVGcontext* ctx)
{
}

void nvgTranslate(NVGcontext* ctx, float x, float y)
{
}

void nvgRotate(NVGcontext* ctx, float angle)
{
}

void nvgScale(NVGcontext* ctx, float x, float y)
{
}

void nvgBeginPath(NVGcontext* ctx)
{
}

void nvgMoveTo(NVGcontext* ctx, float x, float y)
{
}

void nvgLineTo(NVGcontext* ctx, float x, float y)
{
}

void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y)
{
}

void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir)
{
}

void nvgRect(NVGcontext* ctx, float x, float y, float w, float h)
{
}

void nvgRoundedRect(NVGcontext* ctx, float x, float y, float w, float h, float r)
{
}

void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry)
{
}

void nvgCircle(NVGcontext* ctx, float cx, float cy, float r)
{
}

void nvgClosePath(NVGcontext* ctx)
{
}

void nvgPathWinding(NVGcontext* ctx, int dir)
{
}

void nvgFillColor(NVGcontext* ctx, NVGcolor color)
{
}

void nvgFillPaint(NVGcontext* ctx, NVGpaint paint)
{
}

void nvgFill(NVGcontext* ctx)
{
}

NVGpaint nvgLinearGradient(NVGcontext* ctx, float sx, float sy, float ex, float ey, NVGcolor icol, NVGcolor ocol)
{
    return NVGpaint{};
}

NVGpaint nvgBoxGradient(NVGcontext* ctx, float x, float y, float w, float h, float r, float f, NVGcolor icol, NVGcolor ocol)
{
    return NVGpaint{};
}

NVGpaint nvgRadialGradient(NVGcontext* ctx, float cx, float cy, float inr, float outr, NVGcolor icol, NVGcolor ocol)
{
    return NVGpaint{};
}

void nvgScissor(NVGcontext* ctx, float x, float y, float w, float h)
{
}

void nvgIntersectScissor(NVGcontext* ctx, float x, float y, float w, float h)
{
}

void nvgResetScissor(NVGcontext* ctx)
{
}

}  // namespace vyk
