// Ready-made widget drawings: each is a fixed sequence of paths, paints and texts on the context
// it is given, or on the wrapper's current context. A null colour picks the widget's own default;
// a null text draws no text.
#include "core/gui/nvg_widgets.h"

#include "core/gui/nvg_draw_steps.h"
#include "core/gui/nvg_wrapper.h"

namespace vyk {

using namespace nvg_steps;

namespace {

const int ALIGN_LEFT_MIDDLE = NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE;
const int ALIGN_CENTER_MIDDLE = NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE;
const int ALIGN_RIGHT_MIDDLE = NVG_ALIGN_RIGHT | NVG_ALIGN_MIDDLE;

const int ICON_SEARCH = 0x1F50D;
const int ICON_CIRCLED_CROSS = 0x2716;
const int ICON_CHEVRON_RIGHT = 0xE75E;
const int ICON_CHECK = 0x2713;

const char* const FACE_SANS = "sans";
const char* const FACE_SANS_BOLD = "sans-bold";
const char* const FACE_ICONS = "icons";

// Icons are drawn larger than the box so that their glyphs fill it.
const float ICON_SIZE_PER_HEIGHT = 1.3f;

NVGcolor color_or(const float* rgba, NVGcolor fallback)
{
    return rgba ? nvgRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]) : fallback;
}

void set_font(NVGcontext* ctx, const char* face, float size, int align)
{
    nvgFontSize(ctx, size);
    nvgFontFace(ctx, face);
    nvgTextAlign(ctx, align);
}

void draw_text(NVGcontext* ctx, float x, float y, const char* text, NVGcolor color)
{
    if (!text)
        return;
    nvgFillColor(ctx, color);
    nvgText(ctx, x, y, text, nullptr);
}

float advance_of(NVGcontext* ctx, const char* text)
{
    return text ? nvgTextBounds(ctx, 0, 0, text, nullptr, nullptr) : 0.0f;
}

// ---- Icons ----

// The widgets, the demo and the scripts name icons by the code points of the icon font they
// were first drawn with: Unicode's where it has the picture, private-use ones elsewhere. Font
// Awesome, the icon font Debian ships, holds the same pictures at code points of its own.
struct IconCodePoints {
    int named;
    int font_awesome;
};

const IconCodePoints ICON_CODE_POINTS[] = {
    {ICON_SEARCH, 0xF002},         // search
    {ICON_CIRCLED_CROSS, 0xF057},  // times-circle
    {ICON_CHEVRON_RIGHT, 0xF054},  // chevron-right
    {ICON_CHECK, 0xF00C},          // check
    {0xE740, 0xF090},              // the demo's "Sign in" button: sign-in
    {0xE729, 0xF1F8},              // the demo's "Delete" button: trash
};

// Font Awesome's pictures fill its whole em; the widgets' icon sizes were chosen for pictures
// that fill about half of one, so its glyphs are drawn at this share of those sizes.
const float FONT_AWESOME_SIZE_SHARE = 0.5f;

// Font Awesome's code points are private-use ones, where other faces hold other pictures
// (DejaVu Sans has four at U+F000 to U+F003): the current face is taken for Font Awesome only
// when it holds a glyph at each of them. A missing glyph has no advance.
bool current_face_is_font_awesome(NVGcontext* ctx)
{
    char utf8[8];
    for (const IconCodePoints& icon : ICON_CODE_POINTS) {
        if (!(advance_of(ctx, encode_utf8(icon.font_awesome, utf8)) > 0.0f))
            return false;
    }
    return true;
}

// Chooses the icon face at `size` and answers the icon's UTF-8 in it: in Font Awesome, at the
// code point it gives the picture and at its share of the size; in any other face (DejaVu Sans,
// say, with the check mark and the cross) at the code point as named.
const char* select_icon(NVGcontext* ctx, int code_point, float size, char* buffer)
{
    nvgFontFace(ctx, FACE_ICONS);
    nvgFontSize(ctx, size);
    if (!current_face_is_font_awesome(ctx))
        return encode_utf8(code_point, buffer);
    nvgFontSize(ctx, size * FONT_AWESOME_SIZE_SHARE);
    for (const IconCodePoints& icon : ICON_CODE_POINTS) {
        if (icon.named == code_point)
            return encode_utf8(icon.font_awesome, buffer);
    }
    return encode_utf8(code_point, buffer);
}

void draw_icon(NVGcontext* ctx, int code_point, float x, float y, float size, int align,
               NVGcolor color)
{
    char utf8[8];
    nvgTextAlign(ctx, align);
    draw_text(ctx, x, y, select_icon(ctx, code_point, size, utf8), color);
}

// The thin dark outline half a pixel inside a widget's edge, so that it lands on whole pixels.
void stroke_border(NVGcontext* ctx, float x, float y, float w, float h)
{
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x + 0.5f, y + 0.5f, w - 1, h - 1, 3.5f);
    stroke_color(ctx, nvgRGBA(0, 0, 0, 48));
}

void draw_window_frame(NVGcontext* ctx, float x, float y, float w, float h, NVGcolor body)
{
    const float corner = 3;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x, y, w, h, corner);
    fill_color(ctx, body);

    nvgBeginPath(ctx);
    nvgRect(ctx, x - 10, y - 10, w + 20, h + 30);
    nvgRoundedRect(ctx, x, y, w, h, corner);
    nvgPathWinding(ctx, NVG_HOLE);
    fill_paint(ctx, nvgBoxGradient(ctx, x, y + 2, w, h, corner * 2, 10, nvgRGBA(0, 0, 0, 128),
                                   nvgRGBA(0, 0, 0, 0)));

    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x + 1, y + 1, w - 2, 30, corner - 1);
    fill_paint(ctx, nvgLinearGradient(ctx, x, y, x, y + 15, nvgRGBA(255, 255, 255, 8),
                                      nvgRGBA(0, 0, 0, 16)));
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, x + 0.5f, y + 30.5f);
    nvgLineTo(ctx, x + w - 0.5f, y + 30.5f);
    stroke_color(ctx, nvgRGBA(0, 0, 0, 32));
}

}  // namespace

// Code points past 2^21 keep the long forms (up to six bytes) rather than being refused.
char* encode_utf8(int code_point, char* buffer)
{
    const unsigned int cp = static_cast<unsigned int>(code_point);
    int length = 1;
    unsigned char lead = 0;
    if (cp < 0x80) {
        length = 1;
    } else if (cp < 0x800) {
        length = 2;
        lead = 0xC0;
    } else if (cp < 0x10000) {
        length = 3;
        lead = 0xE0;
    } else if (cp < 0x200000) {
        length = 4;
        lead = 0xF0;
    } else if (cp < 0x4000000) {
        length = 5;
        lead = 0xF8;
    } else {
        length = 6;
        lead = 0xFC;
    }
    unsigned int rest = cp;
    for (int i = length - 1; i > 0; --i) {
        buffer[i] = static_cast<char>(0x80 | (rest & 0x3F));
        rest >>= 6;
    }
    // The six-byte form holds 31 bits: a negative code point loses its sign bit.
    const unsigned int lead_bits = length == 1 ? 0x7F : (0x7F >> length);
    buffer[0] = static_cast<char>(lead | (rest & lead_bits));
    buffer[length] = '\0';
    return buffer;
}

bool isBlack(NVGcolor color)
{
    return color.r == 0.0f && color.g == 0.0f && color.b == 0.0f && color.a == 0.0f;
}

void NVG_drawWindow(NVGcontext* ctx, const char* title, float x, float y, float w, float h,
                    const float* body_rgba, const float* title_rgba)
{
    nvgSave(ctx);
    draw_window_frame(ctx, x, y, w, h, color_or(body_rgba, nvgRGBA(28, 30, 34, 192)));

    set_font(ctx, FACE_SANS_BOLD, 18, ALIGN_CENTER_MIDDLE);
    nvgFontBlur(ctx, 2);
    draw_text(ctx, x + w / 2, y + 16 + 1, title, nvgRGBA(0, 0, 0, 128));
    nvgFontBlur(ctx, 0);
    draw_text(ctx, x + w / 2, y + 16, title, color_or(title_rgba, nvgRGBA(220, 220, 220, 160)));
    nvgRestore(ctx);
}

void NVG_drawSearchBox(NVGcontext* ctx, const char* text, float x, float y, float w, float h)
{
    const float corner = h / 2 - 1;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x, y, w, h, corner);
    fill_paint(ctx, nvgBoxGradient(ctx, x, y + 1.5f, w, h, h / 2, 5, nvgRGBA(0, 0, 0, 16),
                                   nvgRGBA(0, 0, 0, 92)));

    draw_icon(ctx, ICON_SEARCH, x + h * 0.55f, y + h * 0.55f, h * ICON_SIZE_PER_HEIGHT,
              ALIGN_CENTER_MIDDLE, nvgRGBA(255, 255, 255, 64));
    set_font(ctx, FACE_SANS, 20, ALIGN_LEFT_MIDDLE);
    draw_text(ctx, x + h * 1.05f, y + h * 0.5f, text, nvgRGBA(255, 255, 255, 32));
    draw_icon(ctx, ICON_CIRCLED_CROSS, x + w - h * 0.55f, y + h * 0.55f, h * ICON_SIZE_PER_HEIGHT,
              ALIGN_CENTER_MIDDLE, nvgRGBA(255, 255, 255, 32));
}

void NVG_drawDropDown(NVGcontext* ctx, const char* text, float x, float y, float w, float h)
{
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x + 1, y + 1, w - 2, h - 2, 3);
    fill_paint(ctx, nvgLinearGradient(ctx, x, y, x, y + h, nvgRGBA(255, 255, 255, 16),
                                      nvgRGBA(0, 0, 0, 16)));
    stroke_border(ctx, x, y, w, h);

    set_font(ctx, FACE_SANS, 20, ALIGN_LEFT_MIDDLE);
    draw_text(ctx, x + h * 0.3f, y + h * 0.5f, text, nvgRGBA(255, 255, 255, 160));
    draw_icon(ctx, ICON_CHEVRON_RIGHT, x + w - h * 0.5f, y + h * 0.5f, h * ICON_SIZE_PER_HEIGHT,
              ALIGN_CENTER_MIDDLE, nvgRGBA(255, 255, 255, 64));
}

void NVG_drawLabel(NVGcontext* ctx, const char* text, float x, float y, float, float h,
                   const float* rgba)
{
    set_font(ctx, FACE_SANS, 18, ALIGN_LEFT_MIDDLE);
    draw_text(ctx, x, y + h * 0.5f, text, color_or(rgba, nvgRGBA(255, 255, 255, 128)));
}

void NVG_drawEditBoxBase(NVGcontext* ctx, float x, float y, float w, float h)
{
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x + 1, y + 1, w - 2, h - 2, 3);
    fill_paint(ctx, nvgBoxGradient(ctx, x + 1, y + 1 + 1.5f, w - 2, h - 2, 3, 4,
                                   nvgRGBA(255, 255, 255, 32), nvgRGBA(32, 32, 32, 32)));
    stroke_border(ctx, x, y, w, h);
}

void NVG_drawEditBox(NVGcontext* ctx, const char* text, float x, float y, float w, float h)
{
    NVG_drawEditBoxBase(ctx, x, y, w, h);
    set_font(ctx, FACE_SANS, 20, ALIGN_LEFT_MIDDLE);
    draw_text(ctx, x + h * 0.3f, y + h * 0.5f, text, nvgRGBA(255, 255, 255, 64));
}

void NVG_drawEditBoxNum(NVGcontext* ctx, const char* text, const char* units, float x, float y,
                        float w, float h)
{
    NVG_drawEditBoxBase(ctx, x, y, w, h);
    // Measured before the units' own font is chosen: the width follows the settings in force.
    const float units_width = advance_of(ctx, units);

    set_font(ctx, FACE_SANS, 18, ALIGN_RIGHT_MIDDLE);
    draw_text(ctx, x + w - h * 0.3f, y + h * 0.5f, units, nvgRGBA(255, 255, 255, 64));
    set_font(ctx, FACE_SANS, 20, ALIGN_RIGHT_MIDDLE);
    draw_text(ctx, x + w - units_width - h * 0.5f, y + h * 0.5f, text,
              nvgRGBA(255, 255, 255, 128));
}

void NVG_drawCheckBox(NVGcontext* ctx, const char* text, float x, float y, float, float h,
                      bool checked, const float* text_rgba, const float* check_rgba)
{
    set_font(ctx, FACE_SANS, 18, ALIGN_LEFT_MIDDLE);
    draw_text(ctx, x + 28, y + h * 0.5f, text, color_or(text_rgba, nvgRGBA(255, 255, 255, 160)));

    const float box_y = y + cut(h * 0.5f) - 9;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x + 1, box_y, 18, 18, 3);
    fill_paint(ctx, nvgBoxGradient(ctx, x + 1, box_y + 1, 18, 18, 3, 3, nvgRGBA(0, 0, 0, 32),
                                   nvgRGBA(0, 0, 0, 92)));
    if (!checked)
        return;
    draw_icon(ctx, ICON_CHECK, x + 9 + 2, y + h * 0.5f, 40, ALIGN_CENTER_MIDDLE,
              color_or(check_rgba, nvgRGBA(255, 255, 255, 128)));
}

void NVG_drawButton(NVGcontext* ctx, int icon, const char* text, float x, float y, float w,
                    float h, NVGcolor color)
{
    const bool black = isBlack(color);
    const unsigned char alpha = black ? 16 : 32;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x + 1, y + 1, w - 2, h - 2, 3);
    if (!black)
        fill_color(ctx, color);
    fill_paint(ctx, nvgLinearGradient(ctx, x, y, x, y + h, nvgRGBA(255, 255, 255, alpha),
                                      nvgRGBA(0, 0, 0, alpha)));
    stroke_border(ctx, x, y, w, h);

    nvgFontSize(ctx, 20);
    nvgFontFace(ctx, FACE_SANS_BOLD);
    const float text_width = advance_of(ctx, text);
    char utf8[8];
    float icon_width = 0;
    if (icon != 0) {
        icon_width = advance_of(ctx, select_icon(ctx, icon, h * ICON_SIZE_PER_HEIGHT, utf8)) +
                     h * 0.15f;
        draw_icon(ctx, icon, x + w * 0.5f - text_width * 0.5f - icon_width * 0.75f, y + h * 0.5f,
                  h * ICON_SIZE_PER_HEIGHT, ALIGN_LEFT_MIDDLE, nvgRGBA(255, 255, 255, 96));
    }

    const float text_x = x + w * 0.5f - text_width * 0.5f + icon_width * 0.25f;
    set_font(ctx, FACE_SANS_BOLD, 20, ALIGN_LEFT_MIDDLE);
    draw_text(ctx, text_x, y + h * 0.5f - 1, text, nvgRGBA(0, 0, 0, 160));
    draw_text(ctx, text_x, y + h * 0.5f, text, nvgRGBA(255, 255, 255, 160));
}

void NVG_drawSlider(NVGcontext* ctx, float position, float x, float y, float w, float h,
                    const float* knob_rgba)
{
    const float cy = y + cut(h * 0.5f);
    const float kr = cut(h * 0.25f);
    const float kx = x + cut(position * w);
    nvgSave(ctx);

    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x, cy - 2, w, 4, 2);
    fill_paint(ctx, nvgBoxGradient(ctx, x, cy - 2 + 1, w, 4, 2, 2, nvgRGBA(0, 0, 0, 32),
                                   nvgRGBA(0, 0, 0, 128)));

    nvgBeginPath(ctx);
    nvgRect(ctx, kx - kr - 5, cy - kr - 5, kr * 2 + 5 + 5, kr * 2 + 5 + 5 + 3);
    nvgCircle(ctx, kx, cy, kr);
    nvgPathWinding(ctx, NVG_HOLE);
    fill_paint(ctx, nvgRadialGradient(ctx, kx, cy + 1, kr - 3, kr + 3, nvgRGBA(0, 0, 0, 64),
                                      nvgRGBA(0, 0, 0, 0)));

    nvgBeginPath(ctx);
    nvgCircle(ctx, kx, cy, kr - 1);
    fill_color(ctx, nvgRGBA(40, 43, 48, 255));
    fill_paint(ctx, nvgLinearGradient(ctx, x, cy - kr, x, cy + kr,
                                      color_or(knob_rgba, nvgRGBA(255, 255, 255, 16)),
                                      nvgRGBA(0, 0, 0, 16)));

    nvgBeginPath(ctx);
    nvgCircle(ctx, kx, cy, kr - 0.5f);
    stroke_color(ctx, nvgRGBA(0, 0, 0, 92));
    nvgRestore(ctx);
}

namespace nvg {

void window_draw(const char* title, float x, float y, float w, float h, const float* body_rgba,
                 const float* title_rgba)
{
    if (NVGcontext* ctx = context_of_caller())
        NVG_drawWindow(ctx, title, x, y, w, h, body_rgba, title_rgba);
}

void label_draw(const char* text, float x, float y, float w, float h, const float* rgba)
{
    if (NVGcontext* ctx = context_of_caller())
        NVG_drawLabel(ctx, text, x, y, w, h, rgba);
}

void check_box_draw(float x, float y, float w, float h, bool checked, const char* text,
                    const float* text_rgba, const float* check_rgba)
{
    if (NVGcontext* ctx = context_of_caller())
        NVG_drawCheckBox(ctx, text, x, y, w, h, checked, text_rgba, check_rgba);
}

void button_draw(int icon, const char* text, float x, float y, float w, float h,
                 const float* rgba)
{
    if (NVGcontext* ctx = context_of_caller())
        NVG_drawButton(ctx, icon, text, x, y, w, h, color_or(rgba, nvgRGBA(0, 0, 0, 0)));
}

void slider_draw(float position, float x, float y, float w, float h, const float* knob_rgba)
{
    if (NVGcontext* ctx = context_of_caller())
        NVG_drawSlider(ctx, position, x, y, w, h, knob_rgba);
}

}  // namespace nvg

}  // namespace vyk
