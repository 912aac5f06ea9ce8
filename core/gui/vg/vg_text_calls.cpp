// The text calls of the drawing interface: font settings go into the context's state, and text
// is laid out and drawn by the context's VgText with that state.
#include <algorithm>
#include <cstring>

#include "core/gui/vg/vg.h"
#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_text.h"
#include "core/gui/vg/vg_text_layout.h"

namespace vyk {

namespace {

// The values are matched by position, so their order has to follow the members of VgTextStyle.
VgTextStyle text_style(const VgState& state)
{
    return VgTextStyle{state.font_id,   state.font_size,  state.letter_spacing, state.line_height,
                       state.font_blur, state.text_align, state.xform};
}

// Text is drawn with the fill paint, faded by the global alpha.
VgTextTarget text_target(NVGcontext* ctx)
{
    const VgState& state = vg_state(ctx);
    // The paint is copied before its alphas are scaled. Scaling the state's own fill would fade it
    // further with every text call.
    VgTextTarget target{state.fill, state.scissor, ctx->device_px_ratio, ctx->fringe_width};
    target.paint.innerColor.a *= state.alpha;
    target.paint.outerColor.a *= state.alpha;
    return target;
}

// Built afresh from the current state for each measuring call, so a changed setting takes effect
// at once and no layout has to be invalidated.
VgTextLayout text_layout(NVGcontext* ctx)
{
    return VgTextLayout(ctx->text->fonts(), text_style(vg_state(ctx)), ctx->device_px_ratio);
}

// The text's end: its terminating zero when none is given.
const char* text_end(const char* s, const char* e) { return e ? std::max(e, s) : s + strlen(s); }

// Gives a box of no size at (x, y), so callers read defined values when there is nothing to
// measure.
void empty_bounds(float x, float y, float* bounds)
{
    bounds[0] = bounds[2] = x;
    bounds[1] = bounds[3] = y;
}

}  // namespace

// ---- fonts ----

int nvgCreateFont(NVGcontext* ctx, const char* name, const char* filename)
{
    // Without a context the answer is -1, since 0 could be taken for a font id.
    return ctx ? ctx->text->fonts().add(name, filename) : -1;
}

int nvgFindFont(NVGcontext* ctx, const char* name)
{
    return ctx ? ctx->text->fonts().find(name) : -1;
}

// Like the other setters here, this stores the value as given, without a range check, and ignores
// a null context. It is read when text is next drawn or measured.
void nvgFontSize(NVGcontext* ctx, float size)
{
    if (ctx)
        vg_state(ctx).font_size = size;
}

void nvgFontBlur(NVGcontext* ctx, float blur)
{
    if (ctx)
        vg_state(ctx).font_blur = blur;
}

void nvgTextLetterSpacing(NVGcontext* ctx, float spacing)
{
    if (ctx)
        vg_state(ctx).letter_spacing = spacing;
}

void nvgTextLineHeight(NVGcontext* ctx, float lineHeight)
{
    if (ctx)
        vg_state(ctx).line_height = lineHeight;
}

// Replaces the whole set of flags, so horizontal and vertical alignment have to be passed
// together.
void nvgTextAlign(NVGcontext* ctx, int align)
{
    if (ctx)
        vg_state(ctx).text_align = align;
}

// The name is looked up now and only the resulting id is kept, so the font has to be created
// before it is selected here.
void nvgFontFace(NVGcontext* ctx, const char* name)
{
    if (ctx)
        vg_state(ctx).font_id = ctx->text->fonts().find(name);
}

// ---- drawing ----

float nvgText(NVGcontext* ctx, float x, float y, const char* string, const char* end)
{
    if (!ctx)
        return 0.0f;
    // Leaves the pen where it was. The check must come before text_end, which would run strlen on
    // the null string.
    if (!string)
        return x;
    return ctx->text->draw(text_style(vg_state(ctx)), text_target(ctx), x, y, string,
                           text_end(string, end));
}

void nvgTextBox(NVGcontext* ctx, float x, float y, float breakRowWidth, const char* string,
                const char* end)
{
    if (ctx && string)
        ctx->text->draw_box(text_style(vg_state(ctx)), text_target(ctx), x, y, breakRowWidth,
                            string, text_end(string, end));
}

// ---- measuring ----

float nvgTextBounds(NVGcontext* ctx, float x, float y, const char* string, const char* end,
                    float* bounds)
{
    if (!ctx)
        return 0.0f;
    const VgTextLayout layout = text_layout(ctx);
    // `bounds` is optional, so it is written only when given. The advance answered here is 0, not
    // x.
    if (!string || !layout.usable()) {
        if (bounds)
            empty_bounds(x, y, bounds);
        return 0.0f;
    }
    return layout.bounds(x, y, string, text_end(string, end), bounds);
}

void nvgTextBoxBounds(NVGcontext* ctx, float x, float y, float breakRowWidth, const char* string,
                      const char* end, float* bounds)
{
    // The box is the only result, so without somewhere to put it no layout is done.
    if (!ctx || !bounds)
        return;
    if (!string) {
        empty_bounds(x, y, bounds);
        return;
    }
    // Measuring needs the pixel ratio but no paint or scissor, so no text target is built.
    ctx->text->box_bounds(text_style(vg_state(ctx)), ctx->device_px_ratio, x, y, breakRowWidth,
                          string, text_end(string, end), bounds);
}

int nvgTextGlyphPositions(NVGcontext* ctx, float x, float y, const char* string, const char* end,
                          NVGglyphPosition* positions, int maxPositions)
{
    // Answers 0 and leaves the caller's array untouched when there is nothing to read or no room
    // to write.
    if (!ctx || !string || !positions || maxPositions <= 0)
        return 0;
    const VgTextLayout layout = text_layout(ctx);
    if (!layout.usable())
        return 0;
    return layout.glyph_positions(x, y, string, text_end(string, end), positions, maxPositions);
}

void nvgTextMetrics(NVGcontext* ctx, float* ascender, float* descender, float* lineh)
{
    // Without a context the outputs are not written, so callers should set them beforehand.
    if (ctx)
        text_layout(ctx).metrics(ascender, descender, lineh);
}

// Fills at most maxRows rows and answers how many. For longer text, call again with `string` set
// to the last row's `next` until the answer is 0, as VgText::draw_box does.
int nvgTextBreakLines(NVGcontext* ctx, const char* string, const char* end, float breakRowWidth,
                      NVGtextRow* rows, int maxRows)
{
    if (!ctx || !string || !rows || maxRows <= 0)
        return 0;
    const VgTextLayout layout = text_layout(ctx);
    if (!layout.usable())
        return 0;
    return layout.break_lines(string, text_end(string, end), breakRowWidth, rows, maxRows);
}

}  // namespace vyk
