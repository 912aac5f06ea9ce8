// The engine's vector drawing for scripts: the process-wide list of vector-graphics contexts,
// the current one, and the drawing calls that act on it.
//
// The contexts' GL objects belong to the GL context that was current on the thread that
// initialised the wrapper, yet the render thread of any window may call. The initialising
// thread is recorded; every call from another thread changes nothing (each such thread is
// logged once). The record, the list and the current context are read and written under one
// mutex, so a foreign thread's call is refused without touching what the owner draws with.
#include "core/gui/nvg_wrapper.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>

#include "core/base/log_mgr.h"
#include "core/base/utils.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"

namespace vyk {

// The list keeps its records and contexts until they are killed: at exit only its own storage
// goes, so a context is never deleted after its GL context has gone.
std::vector<cNVG*> g_nvg_list;
cNVG* NVG = nullptr;
NVGcontext* vgctx = nullptr;
bool g_nvg_initialized = false;

namespace {

struct NvgOwner {
    std::thread::id thread;
    Renderer* renderer = nullptr;
    std::set<std::thread::id> foreign_threads_logged;
};

std::mutex g_mutex;
NvgOwner g_nvg_owner;

int creation_flags(bool antialias)
{
    return NVG_STENCIL_STROKES | (antialias ? NVG_ANTIALIAS : 0);
}

// Whether the caller may act on the wrapper: always while nobody initialised it, else only the
// initialising thread. Under g_mutex.
bool caller_owns_locked()
{
    if (!g_nvg_initialized)
        return true;
    const std::thread::id caller = std::this_thread::get_id();
    if (caller == g_nvg_owner.thread)
        return true;
    if (g_nvg_owner.foreign_threads_logged.insert(caller).second) {
        LogMgr::get()->tracef_error(
            "NanoVG - called from a thread that did not initialize it: the vector-graphics "
            "contexts belong to the initializing thread, other threads' calls change nothing");
    }
    return false;
}

void kill_all_locked()
{
    for (cNVG* record : g_nvg_list) {
        if (record->ctx)
            nvgDeleteGL3(record->ctx);
        delete record;
    }
    g_nvg_list.clear();
    NVG = nullptr;
    vgctx = nullptr;
}

void terminate_locked()
{
    kill_all_locked();
    g_nvg_initialized = false;
    g_nvg_owner = NvgOwner{};
    LogMgr::get()->tracef("NanoVG - terminated ok.");
}

// The clean-up of the window that owns the contexts runs on another thread: their GL objects
// cannot be deleted from here (another GL context may be current) and go with their own GL
// context. The wrapper forgets them, so nothing draws with them and the next init starts afresh.
void abandon_locked()
{
    for (cNVG* record : g_nvg_list)
        delete record;
    g_nvg_list.clear();
    NVG = nullptr;
    vgctx = nullptr;
    g_nvg_initialized = false;
    g_nvg_owner = NvgOwner{};
    LogMgr::get()->tracef_warning(
        "NanoVG - the window that initialized it went away on another thread: its contexts are "
        "left to that window's GL context");
}

cNVG* new_record(bool antialias)
{
    cNVG* record = new cNVG;
    record->id = utils::gen_id();
    record->ctx = nvgCreateGL3(creation_flags(antialias));
    return record;
}

cNVG* record_at(unsigned long index)
{
    return index < g_nvg_list.size() ? g_nvg_list[index] : nullptr;
}

NVGcolor colour_of(const float* rgba)
{
    return nvgRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]);
}

unsigned char byte_of(float value)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<unsigned char>(std::min(std::trunc(value), 255.0f));
}

// The end colour of the one-call gradient shapes comes in 0..255, each component cut to a
// whole number; kept, scripts hand it over that way.
NVGcolor colour_of_bytes(const float* rgba)
{
    return nvgRGBA(byte_of(rgba[0]), byte_of(rgba[1]), byte_of(rgba[2]), byte_of(rgba[3]));
}

void fill_with(NVGcontext* ctx, NVGpaint paint)
{
    nvgFillPaint(ctx, paint);
    nvgFill(ctx);
}

void fill_with(NVGcontext* ctx, NVGcolor colour)
{
    nvgFillColor(ctx, colour);
    nvgFill(ctx);
}

void stroke_with(NVGcontext* ctx, NVGcolor colour, float width)
{
    nvgStrokeColor(ctx, colour);
    nvgStrokeWidth(ctx, width);
    nvgStroke(ctx);
}

// A linear gradient from start (0..1) to end (0..255) over the segment, filling the path.
void fill_gradient_shape(NVGcontext* ctx, float sx, float sy, float ex, float ey,
                         const float* start_rgba, const float* end_rgba_255)
{
    fill_with(ctx, nvgLinearGradient(ctx, sx, sy, ex, ey, colour_of(start_rgba),
                                     colour_of_bytes(end_rgba_255)));
}

}  // namespace

// ---- contexts ----

void NVG_kill_all_contexts()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (caller_owns_locked())
        kill_all_locked();
}

NVGcontext* NVG_get_context_nvg(unsigned long index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    cNVG* record = record_at(index);
    return record ? record->ctx : nullptr;
}

NVGcontext* NVG_get_context(int id)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (cNVG* record : g_nvg_list) {
        if (record->id == id)
            return record->ctx;
    }
    return nullptr;
}

namespace nvg {

bool init(Renderer* renderer, bool antialias)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_nvg_initialized)
        return caller_owns_locked();
    // A renderer that hands no entry points over (none, or not the OpenGL one) would leave the
    // back end calling missing ones, or those of an earlier context.
    const bool handed_over = renderer && _gl_init_func_pointers(renderer);
    cNVG* record = handed_over ? new_record(antialias) : nullptr;
    if (!record || !record->ctx) {
        delete record;
        LogMgr::get()->tracef_error("NanoVG - unable to initialize!");
        return false;
    }
    g_nvg_list.push_back(record);
    NVG = record;
    vgctx = record->ctx;
    g_nvg_initialized = true;
    g_nvg_owner = NvgOwner{};
    g_nvg_owner.thread = std::this_thread::get_id();
    g_nvg_owner.renderer = renderer;
    LogMgr::get()->tracef("NanoVG - initialized ok.");
    return true;
}

int create_context(Renderer*, bool antialias)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_nvg_initialized || !caller_owns_locked())
        return 0;
    cNVG* record = new_record(antialias);
    if (!record->ctx) {
        LogMgr::get()->tracef_error("NanoVG - unable to create a new context!");
        delete record;
        return 0;
    }
    g_nvg_list.push_back(record);
    return record->id;
}

unsigned long get_num_contexts()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_nvg_list.size();
}

int get_context_id(unsigned long index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    cNVG* record = record_at(index);
    return record ? record->id : 0;
}

void terminate(Renderer*)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (caller_owns_locked())
        terminate_locked();
}

void terminate_for(Renderer* renderer)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_nvg_initialized || renderer == nullptr || renderer != g_nvg_owner.renderer)
        return;
    if (std::this_thread::get_id() == g_nvg_owner.thread)
        terminate_locked();
    else
        abandon_locked();
}

NVGcontext* context_of_caller()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!vgctx || !caller_owns_locked())
        return nullptr;
    return vgctx;
}

// ---- frames, fonts and text ----

void begin_frame(int width, int height, float pixel_ratio)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgBeginFrame(ctx, static_cast<float>(width), static_cast<float>(height), pixel_ratio);
}

void end_frame()
{
    if (NVGcontext* ctx = context_of_caller())
        nvgEndFrame(ctx);
}

bool load_font(const char* face, const char* filename)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !face || !filename)
        return false;
    return nvgCreateFont(ctx, face, filename) != -1;
}

void text_prepare(float size, const char* face, int alignment)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgFontSize(ctx, size);
    // A missing name is no face: text drawn with it draws nothing, as with an unknown name.
    nvgFontFace(ctx, face ? face : "");
    nvgTextAlign(ctx, alignment == 0 ? NVG_ALIGN_LEFT : alignment);
}

void text_render(float r, float g, float b, float a, float x, float y, const char* text)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !text)
        return;
    nvgFillColor(ctx, nvgRGBAf(r, g, b, a));
    nvgText(ctx, x, y, text, nullptr);
}

void text_draw(float size, const char* face, int alignment, float r, float g, float b, float a,
               float x, float y, const char* text)
{
    text_prepare(size, face, alignment);
    text_render(r, g, b, a, x, y, text);
}

void font_params(float size, const char* face, float blur)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgFontSize(ctx, size);
    nvgFontFace(ctx, face ? face : "");
    nvgFontBlur(ctx, blur);
}

void text_params(int alignment, float letter_spacing, float line_height)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgTextAlign(ctx, alignment);
    nvgTextLetterSpacing(ctx, letter_spacing);
    nvgTextLineHeight(ctx, line_height);
}

void text(float x, float y, const char* text)
{
    NVGcontext* ctx = context_of_caller();
    if (ctx && text)
        nvgText(ctx, x, y, text, nullptr);
}

void text_bounds(float x, float y, float* bounds, const char* text)
{
    NVGcontext* ctx = context_of_caller();
    if (ctx && bounds && text)
        nvgTextBounds(ctx, x, y, text, nullptr, bounds);
}

// The colour is not used: the box takes the current fill paint (nothing calls this with one).
void text_color_background(float x, float y, float, float, float, float, float corner_radius,
                           const char* text)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !text)
        return;
    float box[4] = {};
    nvgTextBounds(ctx, x, y, text, nullptr, box);
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, box[0], box[1], box[2] - box[0], box[3] - box[1], corner_radius);
    nvgFill(ctx);
}

// ---- paths ----

void begin_path()
{
    if (NVGcontext* ctx = context_of_caller())
        nvgBeginPath(ctx);
}

void close_path()
{
    if (NVGcontext* ctx = context_of_caller())
        nvgClosePath(ctx);
}

void path_winding(int direction)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgPathWinding(ctx, direction);
}

void move_to(float x, float y)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgMoveTo(ctx, x, y);
}

void line_to(float x, float y)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgLineTo(ctx, x, y);
}

void bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgBezierTo(ctx, c1x, c1y, c2x, c2y, x, y);
}

void circle(float radius, float cx, float cy)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgCircle(ctx, cx, cy, radius);
}

void ellipse(float rx, float ry, float cx, float cy)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgEllipse(ctx, cx, cy, rx, ry);
}

void rounded_rect(float x, float y, float w, float h, float radius)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgRoundedRect(ctx, x, y, w, h, radius);
}

void rect(float x, float y, float w, float h)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgRect(ctx, x, y, w, h);
}

// ---- paints ----

void stroke(float r, float g, float b, float a, float width)
{
    if (NVGcontext* ctx = context_of_caller())
        stroke_with(ctx, nvgRGBAf(r, g, b, a), width);
}

void fill_color(float r, float g, float b, float a)
{
    if (NVGcontext* ctx = context_of_caller())
        fill_with(ctx, nvgRGBAf(r, g, b, a));
}

void fill_paint_linear_gradient(float sx, float sy, float ex, float ey, const float* start_rgba,
                                const float* end_rgba)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !start_rgba || !end_rgba)
        return;
    fill_with(ctx,
              nvgLinearGradient(ctx, sx, sy, ex, ey, colour_of(start_rgba), colour_of(end_rgba)));
}

void fill_paint_box_gradient(float x, float y, float w, float h, float radius, float feather,
                             const float* inner_rgba, const float* outer_rgba)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !inner_rgba || !outer_rgba)
        return;
    fill_with(ctx, nvgBoxGradient(ctx, x, y, w, h, radius, feather, colour_of(inner_rgba),
                                  colour_of(outer_rgba)));
}

void fill_paint_radial_gradient(float cx, float cy, float inner_radius, float outer_radius,
                                const float* inner_rgba, const float* outer_rgba)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !inner_rgba || !outer_rgba)
        return;
    fill_with(ctx, nvgRadialGradient(ctx, cx, cy, inner_radius, outer_radius,
                                     colour_of(inner_rgba), colour_of(outer_rgba)));
}

// ---- one-call shapes ----

void rounded_rect_draw_fill_color(float w, float h, float radius, float x, float y, float r,
                                  float g, float b, float a)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x, y, w, h, radius);
    fill_with(ctx, nvgRGBAf(r, g, b, a));
}

void rounded_rect_draw_fill_gradient(float w, float h, float radius, float x, float y,
                                     const float* start_rgba, const float* end_rgba_255)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !start_rgba || !end_rgba_255)
        return;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x, y, w, h, radius);
    fill_gradient_shape(ctx, x, y, x, y + h, start_rgba, end_rgba_255);
}

void rounded_rect_draw_stroke(float w, float h, float radius, float x, float y, float r, float g,
                              float b, float a, float stroke_width)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, x, y, w, h, radius);
    stroke_with(ctx, nvgRGBAf(r, g, b, a), stroke_width);
}

void circle_draw_fill_color(float radius, float cx, float cy, float r, float g, float b, float a)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgBeginPath(ctx);
    nvgCircle(ctx, cx, cy, radius);
    fill_with(ctx, nvgRGBAf(r, g, b, a));
}

void circle_draw_fill_gradient(float radius, float cx, float cy, const float* start_rgba,
                               const float* end_rgba_255)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !start_rgba || !end_rgba_255)
        return;
    nvgBeginPath(ctx);
    nvgCircle(ctx, cx, cy, radius);
    fill_gradient_shape(ctx, cx, cy, cx, cy + 2 * radius, start_rgba, end_rgba_255);
}

void circle_draw_stroke(float radius, float cx, float cy, float r, float g, float b, float a,
                        float stroke_width)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgBeginPath(ctx);
    nvgCircle(ctx, cx, cy, radius);
    stroke_with(ctx, nvgRGBAf(r, g, b, a), stroke_width);
}

void ellipse_draw_fill_color(float rx, float ry, float cx, float cy, float r, float g, float b,
                             float a)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgBeginPath(ctx);
    nvgEllipse(ctx, cx, cy, rx, ry);
    fill_with(ctx, nvgRGBAf(r, g, b, a));
}

void ellipse_draw_fill_gradient(float rx, float ry, float cx, float cy, const float* start_rgba,
                                const float* end_rgba_255)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx || !start_rgba || !end_rgba_255)
        return;
    nvgBeginPath(ctx);
    nvgEllipse(ctx, cx, cy, rx, ry);
    fill_gradient_shape(ctx, cx, cy, cx + 2 * rx, cy + 2 * ry, start_rgba, end_rgba_255);
}

void ellipse_draw_stroke(float rx, float ry, float cx, float cy, float r, float g, float b,
                         float a, float stroke_width)
{
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return;
    nvgBeginPath(ctx);
    nvgEllipse(ctx, cx, cy, rx, ry);
    stroke_with(ctx, nvgRGBAf(r, g, b, a), stroke_width);
}

// ---- render state and transform ----

void reset()
{
    if (NVGcontext* ctx = context_of_caller())
        nvgReset(ctx);
}

void save()
{
    if (NVGcontext* ctx = context_of_caller())
        nvgSave(ctx);
}

void restore()
{
    if (NVGcontext* ctx = context_of_caller())
        nvgRestore(ctx);
}

void reset_transform()
{
    if (NVGcontext* ctx = context_of_caller())
        nvgResetTransform(ctx);
}

void translate(float x, float y)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgTranslate(ctx, x, y);
}

void rotate(float angle)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgRotate(ctx, angle);
}

void scale(float x, float y)
{
    if (NVGcontext* ctx = context_of_caller())
        nvgScale(ctx, x, y);
}

}  // namespace nvg
}  // namespace vyk
