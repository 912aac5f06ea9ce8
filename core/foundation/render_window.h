// The engine's record of a window that a renderer draws into: the description it was made
// from (which also holds its current size), the renderer's own data for it and a few flags
// that the renderer sets.
#pragma once

#include "core/foundation/render_window_data.h"

namespace vyk {

class RenderWindow {
public:
    // Defaults of the description, a new id from the process-wide counter.
    RenderWindow();
    virtual ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    void update_size(int width, int height);
    int get_width() const { return data.width; }
    int get_height() const { return data.height; }
    bool check_GL_ATI_meminfo() const { return ati_meminfo; }
    // Owned by the renderer.
    void setrdata(void* renderer_data) { rdata = renderer_data; }
    void* getrdata() const { return rdata; }
    int getid() const { return id; }

    // Copied from the description given to the renderer's initialisation.
    RenderWindowData data;
    void* rdata = nullptr;
    // Set by the renderer when the context was made for API version 3 or higher.
    bool core_profile = false;
    bool ati_meminfo = false;
    // Set while the window has a context.
    bool init_ok = false;
    void* host_view = nullptr;
    const int id;
};

}  // namespace vyk
