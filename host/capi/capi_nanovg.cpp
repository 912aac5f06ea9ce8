// The vector-graphics functions of the script API: each forwards to the engine's operation of
// the same name; only init and terminate look the current window up, for its renderer.
#include "host/capi/capi_nanovg.h"

#include "core/gui/nvg_demo.h"
#include "core/gui/nvg_widgets.h"
#include "core/gui/nvg_wrapper.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
namespace nvg = vyk::nvg;

// Draws through the operation; drawing answers 1 whatever happened, kept: scripts test it.
template <class... Params, class... Args>
int drawn(void (*operation)(Params...), Args... args)
{
    // Params and Args are deduced apart, so the arguments convert to the operation's own types at
    // this call; with one shared pack, the float* of text_bounds could clash with a parameter of
    // another type. The operation must return void, which is why init, load_font and render_demo
    // do not go through here and answer their own result.
    operation(args...);
    return 1;
}

}  // namespace

// ---- Set-up and frames ----

int qoz_nanovg_init(bool antialias)
{
    // Id 0 asks for the current window.
    qoz::Window3D* window = capi::window(0);
    if (!window)
        return 0;
    // The engine's bool becomes the 1 or 0 that scripts test, so a failed creation is visible,
    // unlike a failed drawing call.
    return nvg::init(window->get_renderer(), antialias) ? 1 : 0;
}

int qoz_nanovg_terminate()
{
    // Without a window the answer is 0 and terminate is not reached, so existing contexts stay as
    // they are.
    qoz::Window3D* window = capi::window(0);
    if (!window)
        return 0;
    return drawn(nvg::terminate, window->get_renderer());
}

// Nothing here checks that begin and end come in pairs; the script has to keep that order.
int qoz_nanovg_begin_frame(int width, int height, float pixel_ratio)
{
    return drawn(nvg::begin_frame, width, height, pixel_ratio);
}

int qoz_nanovg_end_frame() { return drawn(nvg::end_frame); }

// Worth testing in the script: after a 0 the face name is not available to the text calls.
int qoz_nanovg_load_font(const char* face, const char* filename)
{
    return nvg::load_font(face, filename) ? 1 : 0;
}

// ---- Text ----

int qoz_nanovg_text_draw(float size, const char* face, int alignment, float r, float g, float b,
                         float a, float x, float y, const char* text)
{
    // Takes the arguments of text_prepare (size, face, alignment) followed by those of text_render
    // (colour, position, text), in one call.
    return drawn(nvg::text_draw, size, face, alignment, r, g, b, a, x, y, text);
}

int qoz_nanovg_text_prepare(float size, const char* face, int alignment)
{
    return drawn(nvg::text_prepare, size, face, alignment);
}

int qoz_nanovg_text_render(float r, float g, float b, float a, float x, float y, const char* text)
{
    return drawn(nvg::text_render, r, g, b, a, x, y, text);
}

// Sets font state for later qoz_nanovg_text and qoz_nanovg_text_bounds calls; no text is drawn by
// it.
int qoz_nanovg_font_params(float size, const char* face, float blur)
{
    return drawn(nvg::font_params, size, face, blur);
}

int qoz_nanovg_text_params(int alignment, float letter_spacing, float line_height)
{
    return drawn(nvg::text_params, alignment, letter_spacing, line_height);
}

int qoz_nanovg_text(float x, float y, const char* text) { return drawn(nvg::text, x, y, text); }

// The array's length cannot be checked here: bounds needs room for four floats. The answer is 1
// even when nothing was written, so it does not prove that bounds was filled.
int qoz_nanovg_text_bounds(float x, float y, float* bounds, const char* text)
{
    return drawn(nvg::text_bounds, x, y, bounds, text);
}

// ---- Shapes in one call ----

int qoz_nanovg_rounded_rect_draw_fill_color(float width, float height, float radius, float x,
                                            float y, float r, float g, float b, float a)
{
    // Size comes before position: a 100 by 40 box at (10, 20) with radius 5 is 100, 40, 5, 10, 20.
    // The parameters are floats throughout, so a swapped order still compiles.
    return drawn(nvg::rounded_rect_draw_fill_color, width, height, radius, x, y, r, g, b, a);
}

// The two colours pass through in different ranges: opaque white is 1, 1, 1, 1 at the top but 255,
// 255, 255, 255 at the bottom. Ones at the bottom would give an almost invisible black.
int qoz_nanovg_rounded_rect_draw_fill_gradient(float width, float height, float radius, float x,
                                               float y, const float* top_rgba,
                                               const float* bottom_rgba_255)
{
    return drawn(nvg::rounded_rect_draw_fill_gradient, width, height, radius, x, y, top_rgba,
                 bottom_rgba_255);
}

int qoz_nanovg_rounded_rect_draw_stroke(float width, float height, float radius, float x, float y,
                                        float r, float g, float b, float a, float stroke_width)
{
    return drawn(nvg::rounded_rect_draw_stroke, width, height, radius, x, y, r, g, b, a,
                 stroke_width);
}

int qoz_nanovg_circle_draw_stroke(float radius, float cx, float cy, float r, float g, float b,
                                  float a, float stroke_width)
{
    return drawn(nvg::circle_draw_stroke, radius, cx, cy, r, g, b, a, stroke_width);
}

int qoz_nanovg_circle_draw_fill_color(float radius, float cx, float cy, float r, float g, float b,
                                      float a)
{
    return drawn(nvg::circle_draw_fill_color, radius, cx, cy, r, g, b, a);
}

// Has the same mix of ranges as the rounded rectangle gradient: the first colour in 0..1, the
// second in 0..255.
int qoz_nanovg_circle_draw_fill_gradient(float radius, float cx, float cy, const float* first_rgba,
                                         const float* second_rgba_255)
{
    return drawn(nvg::circle_draw_fill_gradient, radius, cx, cy, first_rgba, second_rgba_255);
}

// ---- Paths, paints and transforms ----

int qoz_nanovg_begin_path() { return drawn(nvg::begin_path); }
int qoz_nanovg_close_path() { return drawn(nvg::close_path); }
// The code is passed on without a range check.
int qoz_nanovg_path_winding(int winding) { return drawn(nvg::path_winding, winding); }
int qoz_nanovg_move_to(float x, float y) { return drawn(nvg::move_to, x, y); }
int qoz_nanovg_line_to(float x, float y) { return drawn(nvg::line_to, x, y); }

// The two control points come first and the end point last; the curve starts at the path's current
// point.
int qoz_nanovg_bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    return drawn(nvg::bezier_to, c1x, c1y, c2x, c2y, x, y);
}

// Adds to the current path and draws nothing until a fill or stroke. Position comes before size
// here, the reverse of the one-call shapes.
int qoz_nanovg_rect(float x, float y, float width, float height)
{
    return drawn(nvg::rect, x, y, width, height);
}

int qoz_nanovg_rounded_rect(float x, float y, float width, float height, float radius)
{
    return drawn(nvg::rounded_rect, x, y, width, height, radius);
}

// NanoVG's own nvgCircle takes the centre first, so calls copied from its examples need their
// arguments reordered.
int qoz_nanovg_circle(float radius, float cx, float cy)
{
    return drawn(nvg::circle, radius, cx, cy);
}

int qoz_nanovg_ellipse(float rx, float ry, float cx, float cy)
{
    return drawn(nvg::ellipse, rx, ry, cx, cy);
}

// The path survives a stroke or fill, so one path can be filled and then outlined; begin_path
// starts a new one.
int qoz_nanovg_stroke(float r, float g, float b, float a, float width)
{
    return drawn(nvg::stroke, r, g, b, a, width);
}

int qoz_nanovg_fill_color(float r, float g, float b, float a)
{
    return drawn(nvg::fill_color, r, g, b, a);
}

// Both colours are in 0..1 here, unlike the second colour of the one-call gradient shapes.
int qoz_nanovg_fill_paint_linear_gradient(float sx, float sy, float ex, float ey,
                                          const float* start_rgba, const float* end_rgba)
{
    return drawn(nvg::fill_paint_linear_gradient, sx, sy, ex, ey, start_rgba, end_rgba);
}

int qoz_nanovg_fill_paint_box_gradient(float x, float y, float width, float height, float radius,
                                       float feather, const float* inner_rgba,
                                       const float* outer_rgba)
{
    return drawn(nvg::fill_paint_box_gradient, x, y, width, height, radius, feather, inner_rgba,
                 outer_rgba);
}

// Both circles share the centre; the colour runs from inner_radius to outer_radius.
int qoz_nanovg_fill_paint_radial_gradient(float cx, float cy, float inner_radius,
                                          float outer_radius, const float* inner_rgba,
                                          const float* outer_rgba)
{
    return drawn(nvg::fill_paint_radial_gradient, cx, cy, inner_radius, outer_radius, inner_rgba,
                 outer_rgba);
}

// Resets the current drawing state; the states stacked by save are kept.
int qoz_nanovg_reset() { return drawn(nvg::reset); }
// Pushes the drawing state, transform included; a matching restore brings it back, so the two
// should be paired.
int qoz_nanovg_save() { return drawn(nvg::save); }
int qoz_nanovg_restore() { return drawn(nvg::restore); }
int qoz_nanovg_reset_transform() { return drawn(nvg::reset_transform); }
// Transforms build on each other in call order: translate by (100, 50) and then rotate turns the
// drawing about (100, 50).
int qoz_nanovg_translate(float x, float y) { return drawn(nvg::translate, x, y); }
int qoz_nanovg_rotate(float angle) { return drawn(nvg::rotate, angle); }
int qoz_nanovg_scale(float x, float y) { return drawn(nvg::scale, x, y); }

// ---- Widgets and demonstration drawings ----

int qoz_nanovg_render_demo(int width, int height, int mouse_x, int mouse_y, float time)
{
    // Opens and ends its own frame, so it belongs outside a begin_frame and end_frame pair.
    return nvg::render_demo(width, height, mouse_x, mouse_y, time) ? 1 : 0;
}

int qoz_nanovg_check_box_draw(float x, float y, float width, float height, bool checked,
                              const char* label, const float* label_rgba, const float* check_rgba)
{
    return drawn(nvg::check_box_draw, x, y, width, height, checked, label, label_rgba,
                 check_rgba);
}

// The position is not clamped here, so the script has to keep it in 0..1.
int qoz_nanovg_slider_draw(float position, float x, float y, float width, float height,
                           const float* rgba)
{
    return drawn(nvg::slider_draw, position, x, y, width, height, rgba);
}

int qoz_nanovg_label_draw(const char* text, float x, float y, float width, float height,
                          const float* rgba)
{
    return drawn(nvg::label_draw, text, x, y, width, height, rgba);
}

// The icon is an integer code point, not a string, and comes before the text.
int qoz_nanovg_button_draw(int icon, const char* text, float x, float y, float width, float height,
                           const float* rgba)
{
    return drawn(nvg::button_draw, icon, text, x, y, width, height, rgba);
}

int qoz_nanovg_window_draw(const char* title, float x, float y, float width, float height,
                           const float* body_rgba, const float* title_rgba)
{
    return drawn(nvg::window_draw, title, x, y, width, height, body_rgba, title_rgba);
}

// The animation time comes from the caller; this function reads no clock.
int qoz_nanovg_demo_graph_draw(float x, float y, float width, float height, float time)
{
    return drawn(nvg::demo_graph_draw, x, y, width, height, time);
}

// The mouse position is in floats here, while render_demo takes whole numbers.
int qoz_nanovg_demo_eyes_draw(float x, float y, float width, float height, float mouse_x,
                              float mouse_y, float time)
{
    return drawn(nvg::demo_eyes_draw, x, y, width, height, mouse_x, mouse_y, time);
}
