// Stand-in until fonts and text land.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/gui/vg/vg_text.h"

#include "core/gui/vg/vg.h"

namespace vyk {

VgText::VgText(VgRenderer& renderer) : renderer_(renderer) {}
VgText::~VgText() = default;
void VgText::flush_atlas() {}

int nvgCreateFont(NVGcontext* ctx, const char* name, const char* filename)
{
    return (-1);
}

int nvgFindFont(NVGcontext* ctx, const char* name)
{
    return 0;
}

void nvgFontSize(NVGcontext* ctx, float size)
{
}

void nvgFontBlur(NVGcontext* ctx, float blur)
{
}

void nvgTextLetterSpacing(NVGcontext* ctx, float spacing)
{
}

void nvgTextLineHeight(NVGcontext* ctx, float lineHeight)
{
}

void nvgTextAlign(NVGcontext* ctx, int align)
{
}

void nvgFontFace(NVGcontext* ctx, const char* name)
{
}

float nvgText(NVGcontext* ctx, float x, float y, const char* string, const char* end)
{
    return 0;
}

void nvgTextBox(NVGcontext* ctx, float x, float y, float breakRowWidth, const char* string, const char* end)
{
}

float nvgTextBounds(NVGcontext* ctx, float x, float y, const char* string, const char* end, float* bounds)
{
    return 0;
}

void nvgTextBoxBounds(NVGcontext* ctx, float x, float y, float breakRowWidth, const char* string, const char* end, float* bounds)
{
}

int nvgTextGlyphPositions(NVGcontext* ctx, float x, float y, const char* string, const char* end, NVGglyphPosition* positions, int maxPositions)
{
    return 0;
}

void nvgTextMetrics(NVGcontext* ctx, float* ascender, float* descender, float* lineh)
{
}

int nvgTextBreakLines(NVGcontext* ctx, const char* string, const char* end, float breakRowWidth, NVGtextRow* rows, int maxRows)
{
    return 0;
}

}  // namespace vyk
