// The engine's immediate-mode GUI: one GUI per process over Dear ImGui, started against the
// renderer and render window of the first caller. Its life cycle, frames and input live here;
// the widgets are in imgui_registries.h, imgui_widgets.h, imgui_demo.h and imgui_menus.h.
//
// The GUI belongs to the thread, renderer and window of its init: calls from any other thread
// get neutral answers (logged once per thread). Calls outside a frame are neutral too, and the
// wrapper closes whatever a script left open, so that no order of calls reaches an ImGui assert.
#pragma once

#include "core/foundation/key_code.h"

struct ImDrawData;

namespace vyk {

class Renderer;
class RenderWindow;

// True between a successful init and the next terminate.
extern bool g_imgui_initialized;

namespace imgui {

// The renderer's draw function for a finished frame; its imgui_initialize registers it.
typedef void (*DrawFunction)(ImDrawData* data);

// Starts the GUI (once per process). False only for a null renderer or a caller that is not
// the owner; true when the GUI is (already) running for this caller.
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

// For the renderer's back end: register (or clear, with null) the frame draw function.
void set_draw_function(DrawFunction draw);

}  // namespace imgui
}  // namespace vyk
