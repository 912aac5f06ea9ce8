// What every GUI operation asks before it touches ImGui: is the GUI running, is the caller its
// owner, is a frame open; and the stack of scopes (windows, groups, trees, ...) open in the
// current frame, so that unmatched ends do nothing and frame_end closes what a script left open.
// Internal to the GUI wrapper.
#pragma once

#include <mutex>

namespace vyk {

class Renderer;
class RenderWindow;

namespace imgui {
namespace session {

// Held by every entry point of the wrapper while it touches ImGui, and by a context switch for
// its whole life: ImGui's current context is one process-wide pointer, so a GUI user on another
// thread that switched it must never overlap an engine GUI call. Recursive, since entry points
// call each other.
std::recursive_mutex& gui_mutex();

class Lock {
public:
    Lock() : lock_(gui_mutex()) {}

private:
    std::lock_guard<std::recursive_mutex> lock_;
};

enum class Scope {
    Window,
    Group,
    Tree,
    ItemWidth,
    Menu,
    MenuBar,
    MainMenuBar,
    TabBar,
};

// Initialised and called from the owning thread (a foreign thread is logged once).
bool owned();
// owned() and a frame is open between frame_begin and frame_end.
bool in_frame();

// Records a scope that ImGui has opened in this frame.
void push(Scope scope);
// When a scope of this kind is open: closes the scopes opened inside it (innermost first,
// through ImGui), pops it and answers true; the caller then calls ImGui's matching end.
// False, and nothing changes, when none is open: an unmatched end does nothing.
bool pop(Scope scope);
// Closes every open scope, innermost first (frame_end; one log line when there were any).
void close_all();
// Whether a scope of this kind is open anywhere in the stack (a tab needs a begun tab bar).
bool is_open(Scope scope);

// ---- life cycle (the wrapper's) ----
// Claims the GUI for the calling thread, this renderer and window; false, and nothing changes,
// when it already runs (for any thread). One check and claim, so that two threads starting at
// once cannot both create a context.
bool start(Renderer* renderer, RenderWindow* window);
// Clears the owner, the open frame and the scope stack.
void stop();
// The renderer of the running GUI's init (null when not running).
Renderer* owner_renderer();
// The frame's open state (frame_begin, frame_end).
void set_frame_open(bool open);

// ---- registries ----
// Guards the widget registries, which other threads may read (plot lines before init).
std::mutex& registry_mutex();

}  // namespace session
}  // namespace imgui
}  // namespace vyk
