// The 3D core's signal queue and named-message list, the application name, the host's input
// events for a window, the shared trackball, the count of active scripts and the black-screen
// switch.
#include <cctype>
#include <cstring>

#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

// Counts characters without the terminator.
constexpr size_t APP_NAME_LOWER_MAX = 127;

}  // namespace

// ---- Signals ----

bool Core3D::post_signal(int signal)
{
    // Zero is what get_signal returns for an empty queue, so a queued zero could not be told apart
    // from no signal.
    if (signal == 0)
        return false;
    vyk::ThreadLockGuard guard(signals_lock);
    signals.push_back(signal);
    return true;
}

// Signals come out in the order they were posted, one per call, and repeated values are kept as
// separate entries.
int Core3D::get_signal()
{
    vyk::ThreadLockGuard guard(signals_lock);
    if (signals.empty())
        return 0;
    const int signal = signals.front();
    signals.pop_front();
    return signal;
}

void Core3D::clear_signals()
{
    vyk::ThreadLockGuard guard(signals_lock);
    signals.clear();
}

// ---- Named messages ----

bool Core3D::post_message(const char* name, float value)
{
    auto* message = new Core3D_Message;
    message->set_name(name);
    message->set_value_f(value);
    return _post_message(message);
}

// On success the list owns the message through a unique_ptr, so it must have been allocated with
// new and the caller must not delete it. A null message is refused and leaves the list unchanged.
bool Core3D::_post_message(Core3D_Message* message)
{
    if (!message)
        return false;
    vyk::ThreadLockGuard guard(messages_lock);
    messages.emplace_back(message);
    return true;
}

// Takes the oldest message. Either output pointer may be null, but the message is removed all the
// same, so a value that was not asked for is lost. A non-null name must point to at least
// NAME_SIZE bytes.
bool Core3D::get_message(char* name, float* value)
{
    std::unique_ptr<Core3D_Message> message;
    {
        vyk::ThreadLockGuard guard(messages_lock);
        if (messages.empty())
            return false;
        // Moving the message out before pop_front keeps it alive after its list entry is gone. The
        // copying below then needs no lock, and the message is freed on return.
        message = std::move(messages.front());
        messages.pop_front();
    }
    // The stored name is zero-filled past its end: the copy pads and terminates the caller's
    // buffer even when the caller did not zero it.
    if (name)
        memcpy(name, message->get_name(), Core3D_Message::NAME_SIZE);
    if (value)
        *value = message->get_value_f();
    return true;
}

void Core3D::clear_messages()
{
    vyk::ThreadLockGuard guard(messages_lock);
    messages.clear();
}

// ---- Application name ----

void Core3D::set_app_name(const char* name)
{
    if (!name)
        return;
    app_name = name;
    // Only the lower-case copy is shortened: a name of 200 characters stays whole in app_name and
    // keeps its first 127 here.
    app_name_lower = app_name.substr(0, APP_NAME_LOWER_MAX);
    for (char& c : app_name_lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

// The pointer leads into the core's own string, so a later set_app_name can make it invalid. Copy
// the text if it has to last longer.
const char* Core3D::get_app_name(bool lower_case)
{
    return lower_case ? app_name_lower.c_str() : app_name.c_str();
}

// ---- Window size and mouse ----

bool Core3D::update_window3d_size(int window_id, int width, int height)
{
    Window3D* window = get_window3d(window_id);
    if (!window)
        return false;
    // Kept: the SIZE scripts run even when the render window refused the size.
    window->update_size(width, height);
    // No script runs here; the call only leaves this mark on the window.
    window->scripts_size_pending = true;
    return true;
}

namespace {

// Shared by the down and up events, which pass the result of get_window3d unchecked and rely on
// the null test here. A button other than left or right changes neither button state, yet the
// position and flags are still stored and the result is true.
bool mouse_button_event(Window3D* window, INPUT_MOUSE_BUTTON button, bool down, int x, int y,
                        unsigned int flags)
{
    if (!window)
        return false;
    if (button == INPUT_MOUSE_BUTTON_LEFT)
        window->mouse_left_button = down;
    else if (button == INPUT_MOUSE_BUTTON_RIGHT)
        window->mouse_right_button = down;
    window->mouse_x = x;
    window->mouse_y = y;
    window->mouse_flags = flags;
    return true;
}

}  // namespace

bool Core3D::event_mouse_down(int window_id, INPUT_MOUSE_BUTTON button, int x, int y,
                              unsigned int flags)
{
    return mouse_button_event(get_window3d(window_id), button, true, x, y, flags);
}

bool Core3D::event_mouse_up(int window_id, INPUT_MOUSE_BUTTON button, int x, int y,
                            unsigned int flags)
{
    return mouse_button_event(get_window3d(window_id), button, false, x, y, flags);
}

// The button states are left alone, so a button held during a drag still reads as down.
bool Core3D::event_mouse_move(int window_id, int x, int y, unsigned int flags)
{
    Window3D* window = get_window3d(window_id);
    if (!window)
        return false;
    window->mouse_x = x;
    window->mouse_y = y;
    window->mouse_flags = flags;
    return true;
}

// The position arguments are ignored, so mouse_x and mouse_y keep their last values. The delta
// replaces the stored one instead of adding to it: two events of 120 leave 120, not 240.
bool Core3D::event_mouse_wheel(int window_id, int, int, int delta, unsigned int flags)
{
    Window3D* window = get_window3d(window_id);
    if (!window)
        return false;
    window->mouse_wheel_delta = delta;
    window->mouse_flags = flags;
    return true;
}

// ---- Trackball ----

void Core3D::trackball_set(float radius, int width, int height)
{
    vyk::ThreadLockGuard guard(trackball_lock);
    trackball.set(radius, width, height);
}

vyk::quat Core3D::trackball_get_rotation(int x1, int y1, int x2, int y2)
{
    // This is the lock trackball_set takes, so a rotation is not computed from a radius and size
    // that are only partly updated.
    vyk::ThreadLockGuard guard(trackball_lock);
    return trackball.getRotationQuaternion(x1, y1, x2, y2);
}

// ---- Script count and black screen ----

int Core3D::get_num_active_scripts(SCRIPT_RUN_MODE mode)
{
    if (!scene3d)
        return 0;
    int count = 0;
    for (SceneNode* node : scene3d->get_scene_data()->get_nodes(SceneNodeScript::TYPE)) {
        // The static_cast is unchecked and relies on the list having been requested by
        // SceneNodeScript::TYPE.
        auto* script = static_cast<SceneNodeScript*>(node);
        // A script counts only if it is active and its run mode equals the requested one, so
        // inactive scripts of that mode are left out.
        if (script->get_active_state() && script->get_run_mode() == mode)
            ++count;
    }
    return count;
}

void Core3D::set_render_black_screen_state(bool state) { render_black_screen = state; }

}  // namespace qoz
