// The script API's antialiased 2D drawing over the 3D scene: paths filled with colours and
// gradients or stroked, TrueType text, transforms, ready-made widgets and a demonstration scene.
//
// Each function forwards its arguments, unchanged and in the same order, to the engine's
// vector-graphics operation of the same name (`vyk::nvg`), which draws on the process's current
// vector-graphics context. A frame is `qoz_nanovg_begin_frame`, any drawing, then
// `qoz_nanovg_end_frame`, which renders it over the window's current framebuffer.
//
// Without a context (before init, after terminate) every drawing function draws nothing and
// still answers 1. The context belongs to the thread that initialised it: on any other thread
// nothing changes, drawing and terminate answer 1, init, load_font and render_demo 0. A null
// text or colour array that a function needs draws nothing and answers 1; a widget's null
// colour selects its built-in colour. Colours are r, g, b, a in 0..1, except the second colour
// of the gradient shapes, in 0..255 (each component cut to a whole number).
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Set-up and frames ----

// Creates the context on the current window's renderer once (stencil strokes, antialiasing when
// asked): 1 when a context exists afterwards (also when one already did), 0 without a window or
// when the creation failed ("NanoVG - unable to initialize!").
QOZ_API int qoz_nanovg_init(bool antialias);
// Deletes every vector-graphics context: 1, or 0 without a window. A later init starts afresh.
QOZ_API int qoz_nanovg_terminate();
QOZ_API int qoz_nanovg_begin_frame(int width, int height, float pixel_ratio);
QOZ_API int qoz_nanovg_end_frame();
// The whole demonstration scene in a frame of its own (pixel ratio 1): 1, or 0 without context.
QOZ_API int qoz_nanovg_render_demo(int width, int height, int mouse_x, int mouse_y, float time);
// Loads a TrueType file under the face name: 1, or 0 when it cannot (also without context).
QOZ_API int qoz_nanovg_load_font(const char* face, const char* filename);

// ---- Text; alignment codes are the layer's flags, 0 in text_prepare meaning left ----

QOZ_API int qoz_nanovg_text_draw(float size, const char* face, int alignment, float r, float g,
                                 float b, float a, float x, float y, const char* text);
QOZ_API int qoz_nanovg_text_prepare(float size, const char* face, int alignment);
QOZ_API int qoz_nanovg_text_render(float r, float g, float b, float a, float x, float y,
                                   const char* text);
QOZ_API int qoz_nanovg_font_params(float size, const char* face, float blur);
QOZ_API int qoz_nanovg_text_params(int alignment, float letter_spacing, float line_height);
// In the current font settings and fill colour.
QOZ_API int qoz_nanovg_text(float x, float y, const char* text);
// Writes min x, min y, max x, max y of the text at (x, y) into bounds (four floats); nothing
// without a context, a text or bounds.
QOZ_API int qoz_nanovg_text_bounds(float x, float y, float* bounds, const char* text);

// ---- Shapes in one call, each on a new path; size before position ----

QOZ_API int qoz_nanovg_rounded_rect_draw_fill_color(float width, float height, float radius,
                                                    float x, float y, float r, float g, float b,
                                                    float a);
// A vertical linear gradient from the top edge to the bottom edge.
QOZ_API int qoz_nanovg_rounded_rect_draw_fill_gradient(float width, float height, float radius,
                                                       float x, float y, const float* top_rgba,
                                                       const float* bottom_rgba_255);
QOZ_API int qoz_nanovg_rounded_rect_draw_stroke(float width, float height, float radius, float x,
                                                float y, float r, float g, float b, float a,
                                                float stroke_width);
QOZ_API int qoz_nanovg_circle_draw_stroke(float radius, float cx, float cy, float r, float g,
                                          float b, float a, float stroke_width);
QOZ_API int qoz_nanovg_circle_draw_fill_color(float radius, float cx, float cy, float r, float g,
                                              float b, float a);
// A vertical linear gradient from the centre down over twice the radius.
QOZ_API int qoz_nanovg_circle_draw_fill_gradient(float radius, float cx, float cy,
                                                 const float* first_rgba,
                                                 const float* second_rgba_255);

// ---- Paths, paints and transforms ----

QOZ_API int qoz_nanovg_begin_path();
QOZ_API int qoz_nanovg_close_path();
// 1 solid, 2 hole.
QOZ_API int qoz_nanovg_path_winding(int winding);
QOZ_API int qoz_nanovg_move_to(float x, float y);
QOZ_API int qoz_nanovg_line_to(float x, float y);
QOZ_API int qoz_nanovg_bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
QOZ_API int qoz_nanovg_rect(float x, float y, float width, float height);
QOZ_API int qoz_nanovg_rounded_rect(float x, float y, float width, float height, float radius);
// Radius first.
QOZ_API int qoz_nanovg_circle(float radius, float cx, float cy);
// Radii first.
QOZ_API int qoz_nanovg_ellipse(float rx, float ry, float cx, float cy);
// Sets the stroke colour and width, then strokes the path.
QOZ_API int qoz_nanovg_stroke(float r, float g, float b, float a, float width);
// Sets the fill colour, then fills the path.
QOZ_API int qoz_nanovg_fill_color(float r, float g, float b, float a);
QOZ_API int qoz_nanovg_fill_paint_linear_gradient(float sx, float sy, float ex, float ey,
                                                  const float* start_rgba,
                                                  const float* end_rgba);
QOZ_API int qoz_nanovg_fill_paint_box_gradient(float x, float y, float width, float height,
                                               float radius, float feather,
                                               const float* inner_rgba,
                                               const float* outer_rgba);
QOZ_API int qoz_nanovg_fill_paint_radial_gradient(float cx, float cy, float inner_radius,
                                                  float outer_radius, const float* inner_rgba,
                                                  const float* outer_rgba);
QOZ_API int qoz_nanovg_reset();
QOZ_API int qoz_nanovg_save();
QOZ_API int qoz_nanovg_restore();
QOZ_API int qoz_nanovg_reset_transform();
QOZ_API int qoz_nanovg_translate(float x, float y);
// Radians.
QOZ_API int qoz_nanovg_rotate(float angle);
QOZ_API int qoz_nanovg_scale(float x, float y);

// ---- Widgets and demonstration drawings; faces "sans", "sans-bold", "icons" loaded first ----

QOZ_API int qoz_nanovg_check_box_draw(float x, float y, float width, float height, bool checked,
                                      const char* label, const float* label_rgba,
                                      const float* check_rgba);
// Position 0..1.
QOZ_API int qoz_nanovg_slider_draw(float position, float x, float y, float width, float height,
                                   const float* rgba);
QOZ_API int qoz_nanovg_label_draw(const char* text, float x, float y, float width, float height,
                                  const float* rgba);
// Icon: a code point of the "icons" face, 0 for none; a null colour leaves the button without a
// colour fill (transparent black).
QOZ_API int qoz_nanovg_button_draw(int icon, const char* text, float x, float y, float width,
                                   float height, const float* rgba);
QOZ_API int qoz_nanovg_window_draw(const char* title, float x, float y, float width,
                                   float height, const float* body_rgba,
                                   const float* title_rgba);
QOZ_API int qoz_nanovg_demo_graph_draw(float x, float y, float width, float height, float time);
QOZ_API int qoz_nanovg_demo_eyes_draw(float x, float y, float width, float height, float mouse_x,
                                      float mouse_y, float time);

}  // extern "C"
