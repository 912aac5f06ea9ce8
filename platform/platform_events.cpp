#include "platform/platform_events.h"

#include <SDL.h>

#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace platform {

namespace {

// The layer's scancodes are SDL's numbers, so an event hands its key on as it comes.
#define PLATFORM_SCANCODE(name, usage)                                  \
    static_assert(int{SCANCODE_##name} == int{SDL_SCANCODE_##name}, \
                  "SDL numbers " #name " otherwise");
#include "platform/platform_scancodes.def"
#undef PLATFORM_SCANCODE

// A drop in progress: SDL reports each file of one drop between SDL_DROPBEGIN and
// SDL_DROPCOMPLETE, and only the first one counts. Touched on the video thread only.
struct PendingDrop {
    bool open = false;
    bool has_file = false;
    uint32_t window_id = 0;
    std::string path;
};
PendingDrop g_drop;

MOUSE_BUTTON button_of(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_BUTTON_MIDDLE;
    case SDL_BUTTON_RIGHT:
        return MOUSE_BUTTON_RIGHT;
    default:
        return MOUSE_BUTTON_NONE;
    }
}

void take_key(const SDL_KeyboardEvent& key, Event* event)
{
    event->type = key.type == SDL_KEYDOWN ? EVENT_KEY_DOWN : EVENT_KEY_UP;
    event->view = gl_view_find(key.windowID);
    event->scancode = static_cast<Scancode>(key.keysym.scancode);
    event->repeat = key.repeat != 0;
}

bool take_window_event(const SDL_WindowEvent& window, Event* event)
{
    if (window.event == SDL_WINDOWEVENT_RESIZED)
        event->type = EVENT_VIEW_RESIZED;
    else if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        event->type = EVENT_VIEW_SIZE_CHANGED;
    else
        return false;
    event->view = gl_view_find(window.windowID);
    event->width = window.data1;
    event->height = window.data2;
    return true;
}

// Answers true when the drop is complete and reported.
bool take_drop(SDL_DropEvent& drop, Event* event)
{
    switch (drop.type) {
    case SDL_DROPBEGIN:
        g_drop = PendingDrop();
        g_drop.open = true;
        g_drop.window_id = drop.windowID;
        return false;
    case SDL_DROPFILE: {
        const std::string path = drop.file ? drop.file : "";
        SDL_free(drop.file);
        drop.file = nullptr;
        if (!g_drop.open) {
            // A driver that announces no drop: each file is a drop of its own.
            event->type = EVENT_FILE_DROP;
            event->view = gl_view_find(drop.windowID);
            event->path = path;
            return !path.empty();
        }
        if (!g_drop.has_file && !path.empty()) {
            g_drop.has_file = true;
            g_drop.path = path;
        }
        return false;
    }
    case SDL_DROPCOMPLETE: {
        const PendingDrop done = g_drop;
        g_drop = PendingDrop();
        if (!done.has_file)
            return false;
        event->type = EVENT_FILE_DROP;
        event->view = gl_view_find(done.window_id ? done.window_id : drop.windowID);
        event->path = done.path;
        return true;
    }
    default:
        // Dropped text is no file.
        SDL_free(drop.file);
        drop.file = nullptr;
        return false;
    }
}

// Fills the event from SDL's; false for events that the layer does not report.
bool take(SDL_Event& sdl, Event* event)
{
    switch (sdl.type) {
    case SDL_QUIT:
        event->type = EVENT_QUIT;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        take_key(sdl.key, event);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event->type = sdl.type == SDL_MOUSEBUTTONDOWN ? EVENT_MOUSE_DOWN : EVENT_MOUSE_UP;
        event->view = gl_view_find(sdl.button.windowID);
        event->button = button_of(sdl.button.button);
        event->x = sdl.button.x;
        event->y = sdl.button.y;
        return true;
    case SDL_MOUSEMOTION:
        event->type = EVENT_MOUSE_MOVE;
        event->view = gl_view_find(sdl.motion.windowID);
        event->x = sdl.motion.x;
        event->y = sdl.motion.y;
        event->left_held = (sdl.motion.state & SDL_BUTTON_LMASK) != 0;
        event->right_held = (sdl.motion.state & SDL_BUTTON_RMASK) != 0;
        return true;
    case SDL_WINDOWEVENT:
        return take_window_event(sdl.window, event);
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        return take_drop(sdl.drop, event);
    default:
        return false;
    }
}

}  // namespace

bool poll_event(Event* event)
{
    if (!event || !on_video_thread())
        return false;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        *event = Event();
        if (take(sdl, event))
            return true;
    }
    return false;
}

}  // namespace platform
