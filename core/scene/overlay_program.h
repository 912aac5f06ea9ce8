// The built-in programs of the overlays (HUD quad, axis tripods): made through the GPU-program
// manager from a vertex and a pixel source, checked, and given back on failure.
#pragma once

namespace vyk {

class GpuProgram;
class Renderer;

struct OverlayProgramTexts {
    // Followed by the program's info log, when it has one.
    const char* error_before_log;
    const char* error_without_log;
    const char* activation_failed;
};

// The program, activated, when it is valid and activates; otherwise null, with the error
// logged and the program given back to the manager. The caller sets what it needs while the
// program is active, then deactivates it.
GpuProgram* create_active_overlay_program(Renderer* renderer, const char* vertex, const char* pixel,
                                          const OverlayProgramTexts& texts);

// Gives the program back to the manager; null is nothing.
void release_overlay_program(Renderer* renderer, GpuProgram* program);

}  // namespace vyk
