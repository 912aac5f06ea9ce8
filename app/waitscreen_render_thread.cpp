// The wait screen: its thread's start and stop, and the thread's three steps (open, one frame,
// close). The thread has a renderer and GL context of its own on the window's second view, so
// it shares nothing with the render thread that compiles the scene meanwhile.
#include "app/waitscreen_render_thread.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/structures.h"
#include "app/waitscreen_surface.h"
#include "app/window_shell.h"
#include "app/window_structure.h"
#include "core/base/log_mgr.h"
#include "core/engine/kernel.h"
#include "core/foundation/render_window_data.h"
#include "core/foundation/renderer.h"
#include "core/scene/font.h"
#include "host/core/app_engine.h"
#include "platform/platform_tasks.h"

WaitscreenFrameHook g_waitscreen_frame_hook = nullptr;

namespace {

const int BAR_HEIGHT = 20;
const int CAPTION_X = 10;
const int CAPTION_Y = 20;
const size_t CAPTION_LENGTH = 255;
const size_t TEXT_SIZE = 1024;
// Offscreen swaps are bound to no display refresh: with vsync asked for, frames are paced at
// the refresh a display would give, so the wait screen leaves the processor to the render
// thread it waits for.
const std::chrono::microseconds VSYNC_FRAME_PERIOD(16667);

// The bar's width in pixels: the fraction is cut off; percents outside 0 to 100 are held
// there, so that no box leaves the window.
int bar_width(float percent, int width)
{
    if (!(percent > 0.0f))
        return 0;
    if (percent > 100.0f)
        percent = 100.0f;
    return static_cast<int>(percent * static_cast<float>(width) / 100.0f);
}

void release_renderer(vyk::Renderer* renderer)
{
    renderer->terminate();
    vyk::Kernel::get()->unload_plugin(renderer->get_id());
}

}  // namespace

// ---- Start and stop ----

int Start_Waitscreen_RenderThread(QOZAPP_Window* window)
{
    if (!window)
        return EINVAL;
    // Also a thread left running past a stop's limit, which no longer has a handle.
    if (window->waitscreen_running.load(std::memory_order_acquire) ||
        window->waitscreen_thread.joinable()) {
        vyk::LogMgr::get()->tracef_error("The wait screen of %s is already running.",
                                         window->get_title());
        return EBUSY;
    }
    window->waitscreen_stop.store(false, std::memory_order_release);
    window->waitscreen_done.store(false, std::memory_order_release);
    window->waitscreen_running.store(true, std::memory_order_release);
    try {
        window->waitscreen_thread = std::thread(Waitscreen_RenderThread, window);
    } catch (const std::system_error& error) {
        window->waitscreen_running.store(false, std::memory_order_release);
        vyk::LogMgr::get()->tracef_error("Unable to start the wait screen of %s: %s",
                                         window->get_title(), error.what());
        return error.code().value() ? error.code().value() : EAGAIN;
    }
    return 0;
}

int Stop_Waitscreen_RenderThread(QOZAPP_Window* window)
{
    if (!window)
        return EINVAL;
    window->waitscreen_stop.store(true, std::memory_order_release);
    if (!window->waitscreen_thread.joinable())
        return ESRCH;
    // The thread's last steps destroy its view on the video thread: a stop from there serves
    // the posted work while it waits.
    const bool ended = platform::serve_tasks_until(
        [window]() { return !window->waitscreen_running.load(std::memory_order_acquire); },
        G.waitscreen_stop_wait_limit_ms);
    if (!ended) {
        vyk::LogMgr::get()->tracef_error(
            "The wait screen of %s did not end within %d ms: left running.", window->get_title(),
            G.waitscreen_stop_wait_limit_ms);
        window->waitscreen_thread.detach();
        G.thread_left_running.store(true, std::memory_order_release);
        return ETIMEDOUT;
    }
    window->waitscreen_thread.join();
    window->waitscreen_done.store(true, std::memory_order_release);
    return 0;
}

// ---- The thread ----

void* Waitscreen_RenderThread(void* argument)
{
    QOZAPP_Window* window = static_cast<QOZAPP_Window*>(argument);
    if (!window)
        return nullptr;
    void* pool = QOZAPP_AutoreleasePool_Init_OSX();
    WaitscreenSurface surface;
    if (Waitscreen_Open(window, &surface)) {
        const bool paced = window->vsync;
        while (!window->waitscreen_stop.load(std::memory_order_acquire)) {
            const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            float percent = 0.0f;
            const char* caption = nullptr;
            if (QOZ) {
                percent = QOZ->core3d_get_window3d_progress_bar_percent_by_index(
                    window->scene_window_index);
                caption = QOZ->core3d_get_window3d_progress_bar_caption_by_index(
                    window->scene_window_index);
            }
            Waitscreen_DrawFrame(surface, percent, caption);
            if (g_waitscreen_frame_hook)
                g_waitscreen_frame_hook(window);
            surface.renderer->render_window_display_framebuffer(nullptr, surface.render_window);
            if (paced)
                std::this_thread::sleep_until(start + VSYNC_FRAME_PERIOD);
        }
        Waitscreen_Close(window, &surface);
    }
    QOZAPP_AutoreleasePool_Release_OSX(pool);
    window->waitscreen_running.store(false, std::memory_order_release);
    platform::wake_task_waiters();
    return nullptr;
}

// ---- The thread's steps ----

bool Waitscreen_Open(QOZAPP_Window* window, WaitscreenSurface* surface)
{
    if (!window || !surface)
        return false;
    vyk::Renderer* renderer = vyk::Kernel::get()->load_core_opengl_renderer_plugin(true);
    if (!renderer)
        return false;
    vyk::RenderWindow* render_window = renderer->render_window_create();

    vyk::RenderWindowData description;
    description.api_version_major = 2;
    description.api_version_minor = 1;
    description.core_profile = false;
    description.debug_profile = false;
    description.software_renderer = false;
    description.depth_bits = 24;
    description.color_bits = 32;
    description.width = window->width;
    description.height = window->height;
    // At most 63 characters of the window's text, always terminated.
    const size_t msaa_length = strnlen(window->msaa, sizeof description.msaa_mode - 1);
    memcpy(description.msaa_mode, window->msaa, msaa_length);
    description.msaa_mode[msaa_length] = '\0';
    QOZAPP_CreateView2_OSX(window, window->width, window->height);
    description.host_view = window->gl_view2;

    if (!renderer->render_window_initialize(render_window, &description, nullptr)) {
        renderer->render_window_cleanup(render_window);
        renderer->render_window_kill(render_window);
        release_renderer(renderer);
        QOZAPP_DestroyView2_OSX(window);
        return false;
    }
    QOZAPP_SetWindowContentView2_OSX(window);
    renderer->render_window_bind(render_window, true);
    renderer->initialize();
    renderer->render_window_vsync(render_window, window->vsync);

    surface->renderer = renderer;
    surface->render_window = render_window;
    surface->width = window->width;
    surface->height = window->height;
    surface->idle_caption =
        std::string(window->get_title()) + " - loading and initializing in progress...";
    surface->font = new vyk::Font;
    surface->font->set_viewport_info(0, 0, surface->width, surface->height);
    return true;
}

void Waitscreen_DrawFrame(const WaitscreenSurface& surface, float percent, const char* caption)
{
    vyk::Renderer* renderer = surface.renderer;
    if (!renderer || !surface.render_window)
        return;
    const int w = surface.width;
    const int h = surface.height;
    renderer->render_window_bind(surface.render_window, true);
    renderer->set_viewport(nullptr, 0, 0, w, h);
    renderer->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);

    const int width = bar_width(percent, w);
    if (width > 0) {
        const int y = h / 2 - BAR_HEIGHT / 2;
        renderer->set_scissor_state(true);
        renderer->set_scissor(nullptr, 0, y, width, BAR_HEIGHT);
        renderer->set_viewport(nullptr, 0, y, width, BAR_HEIGHT);
        renderer->clear_color_buffer(1.0f, 0.0f, 0.0f, 1.0f);
        renderer->set_scissor_state(false);
    }

    char text[TEXT_SIZE] = {};
    snprintf(text, CAPTION_LENGTH + 1, "%s", caption ? caption : surface.idle_caption.c_str());
    surface.font->bitmap_font_linux_render(renderer, surface.render_window, CAPTION_X, CAPTION_Y,
                                           1.0f, 1.0f, 0.0f, 1.0f, text, strlen(text));
}

void Waitscreen_Close(QOZAPP_Window* window, WaitscreenSurface* surface)
{
    if (!surface || !surface->renderer)
        return;
    vyk::Renderer* renderer = surface->renderer;
    if (surface->font) {
        surface->font->_cleanup(renderer);
        surface->font->kill(renderer, nullptr);
    }
    renderer->render_window_cleanup(surface->render_window);
    renderer->render_window_kill(surface->render_window);
    release_renderer(renderer);
    // The view goes after the context made for it.
    QOZAPP_DestroyView2_OSX(window);
    *surface = WaitscreenSurface();
}
