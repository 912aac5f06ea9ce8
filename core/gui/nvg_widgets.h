// Ready-made widget drawings on a vector-graphics context: they only draw (no state, no input);
// texts and icons need the faces "sans", "sans-bold" and "icons" loaded beforehand. With Font
// Awesome as "icons", the icons' code points (the widgets' own and a button's) stand for the
// same pictures at Font Awesome's code points.
#pragma once

#include "core/gui/vg/vg.h"

namespace vyk {

// Writes the code point as UTF-8 (up to six bytes) and a terminating zero into buffer (8 bytes);
// answers the buffer.
char* encode_utf8(int code_point, char* buffer);
bool isBlack(NVGcolor color);

void NVG_drawWindow(NVGcontext* ctx, const char* title, float x, float y, float w, float h,
                    const float* body_rgba, const float* title_rgba);
void NVG_drawSearchBox(NVGcontext* ctx, const char* text, float x, float y, float w, float h);
void NVG_drawDropDown(NVGcontext* ctx, const char* text, float x, float y, float w, float h);
void NVG_drawLabel(NVGcontext* ctx, const char* text, float x, float y, float w, float h,
                   const float* rgba);
void NVG_drawEditBoxBase(NVGcontext* ctx, float x, float y, float w, float h);
void NVG_drawEditBox(NVGcontext* ctx, const char* text, float x, float y, float w, float h);
void NVG_drawEditBoxNum(NVGcontext* ctx, const char* text, const char* units, float x, float y,
                        float w, float h);
void NVG_drawCheckBox(NVGcontext* ctx, const char* text, float x, float y, float w, float h,
                      bool checked, const float* text_rgba, const float* check_rgba);
void NVG_drawButton(NVGcontext* ctx, int icon, const char* text, float x, float y, float w,
                    float h, NVGcolor color);
void NVG_drawSlider(NVGcontext* ctx, float position, float x, float y, float w, float h,
                    const float* knob_rgba);

namespace nvg {

// The widgets on the wrapper's current context (nothing without one).
void window_draw(const char* title, float x, float y, float w, float h, const float* body_rgba,
                 const float* title_rgba);
void label_draw(const char* text, float x, float y, float w, float h, const float* rgba);
void check_box_draw(float x, float y, float w, float h, bool checked, const char* text,
                    const float* text_rgba, const float* check_rgba);
// A null colour is black: no colour fill.
void button_draw(int icon, const char* text, float x, float y, float w, float h,
                 const float* rgba);
void slider_draw(float position, float x, float y, float w, float h, const float* knob_rgba);

}  // namespace nvg
}  // namespace vyk
