// The engine's immediate-mode GUI: one GUI per process over Dear ImGui, started against the
// renderer and render window of the first caller. Its life cycle, frames and input live here;
// the widgets are in imgui_registries.h, imgui_widgets.h, imgui_demo.h and imgui_menus.h.
//
// The GUI belongs to the thread, renderer and window of its init: calls from any other thread
// get neutral answers (logged once per thread). Calls outside a frame are neutral too, and the
// wrapper closes whatever a script left open, so that no order of calls reaches an ImGui assert.
#pragma once

#include <memory>

#include "core/base/key_code.h"

struct ImDrawData;
struct ImGuiContext;

namespace vyk {

class Renderer;
class RenderWindow;

// True between a successful init and the next terminate.
extern bool g_imgui_initialized;

namespace imgui {

// The renderer's draw function for a finished frame; its imgui_initialize hands it over.
typedef void (*DrawFunction)(ImDrawData* data);

// Starts the GUI (once per process), registering its hooks with the renderer (set_draw_function
// and renderer_stopping); its window layout is kept in imgui.ini in the application folder. False only for a null renderer or a caller that is not the owner; true
// when the GUI is (already) running for this caller.
bool init(Renderer* renderer, RenderWindow* window);
// Stops the GUI: frees the widget registries, has the renderer free its draw resources (when
// given) and destroys the ImGui context. Only the owning thread may stop it.
void terminate(Renderer* renderer);
// The owning renderer is stopping with its context current: end the GUI before its GL names die.
void renderer_stopping(Renderer* renderer);

void frame_begin(int width, int height, int mouse_x, int mouse_y, bool left_button,
                 bool right_button, float frame_time);
void frame_end();
void set_key(KeyCode code, int state);
void add_input_char(unsigned int character);
void frame_show_test_window();
const char* get_version();

// The back end's draw function, or null to clear it: the hook a renderer's back end calls.
void set_draw_function(DrawFunction draw);

// ---- Other GUI users' own contexts (plug-ins that draw GUIs of their own) ----

// A new ImGui context that keeps no settings file; the current context stays current. Null when
// ImGui cannot make one.
ImGuiContext* create_context();
// Destroys a context made by create_context (null does nothing); the current context stays
// current unless it is the one destroyed.
void destroy_context(ImGuiContext* context);

// Makes `context` ImGui's current context for the switch's life and the previous one current
// again at its end, holding the lock that the wrapper's entry points hold throughout: engine GUI
// calls on other threads wait, and never run against the other context.
class ContextSwitch {
public:
    explicit ContextSwitch(ImGuiContext* context);
    ~ContextSwitch();
    ContextSwitch(const ContextSwitch&) = delete;
    ContextSwitch& operator=(const ContextSwitch&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}  // namespace imgui
}  // namespace vyk
