// The engine's vector drawing for scripts: one process-wide list of vector-graphics contexts and
// a current one on which every drawing call acts (nothing without one). The contexts' GL
// objects live in the GL context of the thread that initialised the wrapper: only that thread's
// calls act; others change nothing (logged once).
#pragma once

#include <vector>

#include "core/gui/vg/vg.h"

namespace vyk {

class Renderer;

// One listed context: its id (from the process-wide counter) and its layer context.
struct cNVG {
    int id = 0;
    NVGcontext* ctx = nullptr;
};

extern std::vector<cNVG*> g_nvg_list;
extern cNVG* NVG;
extern NVGcontext* vgctx;
extern bool g_nvg_initialized;

// Deletes every context and record; the initialised flag stays as it was.
void NVG_kill_all_contexts();
NVGcontext* NVG_get_context_nvg(unsigned long index);
NVGcontext* NVG_get_context(int id);

namespace nvg {

// ---- contexts ----
bool init(Renderer* renderer, bool antialias);
int create_context(Renderer* renderer, bool antialias);
unsigned long get_num_contexts();
int get_context_id(unsigned long index);
void terminate(Renderer* renderer);
// Ends the wrapper when `renderer` is the one it was initialised with (its window is going away).
void terminate_for(Renderer* renderer);
// The current context when the caller is the initialising thread, else null (a foreign thread
// is logged once). Every drawing call of the wrapper, the widgets and the demo goes through it.
NVGcontext* context_of_caller();

// ---- frames, fonts and text ----
void begin_frame(int width, int height, float pixel_ratio);
void end_frame();
bool load_font(const char* face, const char* filename);
void text_prepare(float size, const char* face, int alignment);
void text_render(float r, float g, float b, float a, float x, float y, const char* text);
void text_draw(float size, const char* face, int alignment, float r, float g, float b, float a,
               float x, float y, const char* text);
void font_params(float size, const char* face, float blur);
void text_params(int alignment, float letter_spacing, float line_height);
void text(float x, float y, const char* text);
void text_bounds(float x, float y, float* bounds, const char* text);
void text_color_background(float x, float y, float r, float g, float b, float a,
                           float corner_radius, const char* text);

// ---- paths ----
void begin_path();
void close_path();
void path_winding(int direction);
void move_to(float x, float y);
void line_to(float x, float y);
void bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
void circle(float radius, float cx, float cy);
void ellipse(float rx, float ry, float cx, float cy);
void rounded_rect(float x, float y, float w, float h, float radius);
void rect(float x, float y, float w, float h);

// ---- paints ----
void stroke(float r, float g, float b, float a, float width);
void fill_color(float r, float g, float b, float a);
void fill_paint_linear_gradient(float sx, float sy, float ex, float ey, const float* start_rgba,
                                const float* end_rgba);
void fill_paint_box_gradient(float x, float y, float w, float h, float radius, float feather,
                             const float* inner_rgba, const float* outer_rgba);
void fill_paint_radial_gradient(float cx, float cy, float inner_radius, float outer_radius,
                                const float* inner_rgba, const float* outer_rgba);

// ---- one-call shapes: size before position; end colours of the gradients in 0..255 ----
void rounded_rect_draw_fill_color(float w, float h, float radius, float x, float y, float r,
                                  float g, float b, float a);
void rounded_rect_draw_fill_gradient(float w, float h, float radius, float x, float y,
                                     const float* start_rgba, const float* end_rgba_255);
void rounded_rect_draw_stroke(float w, float h, float radius, float x, float y, float r, float g,
                              float b, float a, float stroke_width);
void circle_draw_fill_color(float radius, float cx, float cy, float r, float g, float b, float a);
void circle_draw_fill_gradient(float radius, float cx, float cy, const float* start_rgba,
                               const float* end_rgba_255);
void circle_draw_stroke(float radius, float cx, float cy, float r, float g, float b, float a,
                        float stroke_width);
void ellipse_draw_fill_color(float rx, float ry, float cx, float cy, float r, float g, float b,
                             float a);
void ellipse_draw_fill_gradient(float rx, float ry, float cx, float cy, const float* start_rgba,
                                const float* end_rgba_255);
void ellipse_draw_stroke(float rx, float ry, float cx, float cy, float r, float g, float b,
                         float a, float stroke_width);

// ---- render state and transform ----
void reset();
void save();
void restore();
void reset_transform();
void translate(float x, float y);
void rotate(float angle);
void scale(float x, float y);

}  // namespace nvg
}  // namespace vyk
