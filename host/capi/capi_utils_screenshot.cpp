// Screenshots through the texture manager, and the progress bar the wait screen reads.
#include "host/capi/capi_utils_screenshot.h"

#include <atomic>
#include <cmath>
#include <string>

#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"

namespace {

// What the first three forms hand the codecs.
constexpr const char* SCREENSHOT_FORMAT = "jpg";
constexpr const char* SCREENSHOT_OPTIONS = "quality_80";

// A null or empty name is refused before the window is looked up.
bool has_text(const char* text) { return text && *text; }

int whole_buffer(int window_id, const char* filename, bool flip)
{
    vyk::Renderer* renderer = qoz::capi::renderer(window_id);
    return renderer && vyk::TextureMgr::get()->do_screenshot(renderer, filename, flip,
                                                             SCREENSHOT_FORMAT,
                                                             SCREENSHOT_OPTIONS)
               ? 1
               : 0;
}

// A value above 100 becomes 100, then one below 0 becomes 0; NaN would pass both tests and
// draw a bar of no defined length, so it counts as 0.
float clamped_percent(float percent)
{
    if (std::isnan(percent))
        return 0.0f;
    if (percent > 100.0f)
        percent = 100.0f;
    if (percent < 0.0f)
        percent = 0.0f;
    return percent;
}

// The render thread writes while the wait screen reads: the percent is atomic, and an
// increment is one exchange, so that two writers never lose each other's step.
void add_percent(qoz::Window3D& window, float increment)
{
    std::atomic<float>& percent = window.progress_bar_percent;
    float current = percent.load();
    while (!percent.compare_exchange_weak(current, clamped_percent(current + increment))) {
    }
}

void set_percent(qoz::Window3D& window, float value)
{
    window.progress_bar_percent.store(clamped_percent(value));
}

}  // namespace

extern "C" {

// ---- Screenshots ----

QOZ_API int qoz_do_screenshot(int window_id, const char* filename, bool absolute_path)
{
    if (!filename)
        return 0;
    qoz::Core3D* core = qoz::capi::core();
    if (!core)
        return 0;
    const std::string path =
        absolute_path ? filename : std::string(core->get_scenegraph_directory()) + filename;
    return whole_buffer(window_id, path.c_str(), false);
}

QOZ_API int qoz_do_screenshot_v2(int window_id, const char* filename, bool flip)
{
    return has_text(filename) ? whole_buffer(window_id, filename, flip) : 0;
}

QOZ_API int qoz_do_screenshot_v3(int window_id, const char* filename, int x, int y, int width,
                                 int height, bool flip)
{
    return qoz_do_screenshot_v4(window_id, filename, x, y, width, height, flip,
                                SCREENSHOT_FORMAT, SCREENSHOT_OPTIONS);
}

QOZ_API int qoz_do_screenshot_v4(int window_id, const char* filename, int x, int y, int width,
                                 int height, bool flip, const char* format, const char* options)
{
    if (!has_text(filename))
        return 0;
    vyk::Renderer* renderer = qoz::capi::renderer(window_id);
    // The picture is made at the rectangle's size before the window's pixels are read into it:
    // no window is larger than the renderer's largest side.
    const bool fits = renderer && (width <= 0 || height <= 0 ||
                                   qoz::capi::sides_fit(__func__, renderer,
                                                        {static_cast<unsigned long>(width),
                                                         static_cast<unsigned long>(height)}));
    return fits && vyk::TextureMgr::get()->do_screenshot_v2(renderer, filename, x, y, width,
                                                            height, flip, format, options)
               ? 1
               : 0;
}

// ---- Progress bar ----

QOZ_API void qoz_utils_progress_bar_inc(float increment, const char* caption)
{
    if (qoz::Window3D* window = qoz::capi::window(0)) {
        add_percent(*window, increment);
        window->set_progress_bar_caption(caption);
    }
}

QOZ_API void qoz_utils_progress_bar_set_params(float percent, const char* caption)
{
    if (qoz::Window3D* window = qoz::capi::window(0)) {
        set_percent(*window, percent);
        window->set_progress_bar_caption(caption);
    }
}

QOZ_API int qoz_utils_set_progress_bar_percent(int window_id, float percent)
{
    qoz::Window3D* window = qoz::capi::window(window_id);
    if (!window)
        return 0;
    set_percent(*window, percent);
    return 1;
}

QOZ_API int qoz_utils_set_progress_bar_caption(int window_id, const char* caption)
{
    if (!caption)
        return 0;
    qoz::Window3D* window = qoz::capi::window(window_id);
    if (!window)
        return 0;
    window->set_progress_bar_caption(caption);
    return 1;
}

}  // extern "C"
