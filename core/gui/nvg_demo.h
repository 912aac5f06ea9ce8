// The built-in demonstration frame of the vector drawing and its parts; stateless: everything
// moves with the time t (seconds) and the mouse position given.
#pragma once

#include "core/gui/vg/vg.h"

namespace vyk {

void NVG_drawGraph(NVGcontext* ctx, float x, float y, float w, float h, float t);
void NVG_drawEyes(NVGcontext* ctx, float x, float y, float w, float h, float mx, float my, float t);
void NVG_drawParagraph(NVGcontext* ctx, float x, float y, float w, float h, float mx, float my);
void NVG_drawColorwheel(NVGcontext* ctx, float x, float y, float w, float h, float t);
void NVG_drawCaps(NVGcontext* ctx, float x, float y, float width);
void NVG_drawScissor(NVGcontext* ctx, float x, float y, float t);
void NVG_drawLines(NVGcontext* ctx, float x, float y, float w, float h, float t);
void NVG_drawWidths(NVGcontext* ctx, float x, float y, float width);

namespace nvg {

// False without a current context; else draws the whole frame in a frame of its own (ratio 1).
bool render_demo(int width, int height, int mouse_x, int mouse_y, float t);
void demo_graph_draw(float x, float y, float w, float h, float t);
void demo_eyes_draw(float x, float y, float w, float h, float mouse_x, float mouse_y, float t);

}  // namespace nvg
}  // namespace vyk
