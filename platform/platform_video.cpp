/*
 * Starts SDL video once and answers questions about it from a few file-level variables. video_init
 * guesses from the environment whether there is a display, records the calling thread, starts SDL
 * and then corrects the guess; the other functions rely on what it stored.
 */
#include "platform/platform_video.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_initialised{false};
bool g_headless = false;
std::thread::id g_video_thread;

// A variable that is set but empty counts as no display.
bool display_available()
{
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool video_init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_headless = !display_available();
        // Respect an explicit choice of driver; pick the offscreen one only without a display.
        if (g_headless && !getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        g_video_thread = std::this_thread::get_id();
        g_initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (g_initialised) {
            const char* driver = SDL_GetCurrentVideoDriver();
            // The driver in use overrules the guess: with DISPLAY=:0 and SDL_VIDEODRIVER=offscreen
            // the guess is false, yet the layer ends up headless.
            g_headless = driver && SDL_strcmp(driver, "offscreen") == 0;
        }
    });
    return g_initialised;
}

bool video_is_initialised() { return g_initialised; }

// The thread id is written before the flag is published, and never again.
bool on_video_thread() { return g_initialised && std::this_thread::get_id() == g_video_thread; }

bool video_is_headless() { return g_headless; }

const char* video_driver_name()
{
    const char* driver = g_initialised ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? driver : "";
}

bool screen_size(int* width, int* height)
{
    SDL_Rect bounds = {0, 0, 0, 0};
    const bool known = g_initialised && SDL_GetDisplayBounds(0, &bounds) == 0;
    // A failed query answers 0 x 0, even if SDL touched the rectangle.
    if (!known)
        bounds.w = bounds.h = 0;
    if (width)
        *width = bounds.w;
    if (height)
        *height = bounds.h;
    return known;
}

const char* last_error() { return SDL_GetError(); }

void video_quit()
{
    if (g_initialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform
