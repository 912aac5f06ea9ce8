// The OpenGL renderer's table of GL entry points (every GL function beyond 1.1 that it calls,
// listed in gl_functions.def) and the lookup that fills it. The few entry points handed to the
// vector-graphics and GUI back ends live in gl_back_end_entry_points.h.
//
// GL 1.1 functions are called directly. An entry of the table is null when the current
// context's version and extensions do not offer the function: callers that may meet such a
// context test the entry and answer false, 0 or nothing.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>

namespace vyk {

// The GL headers declare this pointer type only where GL 1.3 is not already declared.
typedef void(APIENTRYP VYK_PFNGLCLIENTACTIVETEXTUREPROC)(GLenum texture);

// When set, every lookup reports what it found: on the log at information level and on
// standard output.
extern std::atomic<bool> g_VYK_display_gl_func_ptr;

// The address of the named GL function, or null (also for a null name).
void* _VYK_get_proc_address(const char* name);

class VYK_Renderer_OpenGL_Func {
public:
    VYK_Renderer_OpenGL_Func();

    // Every entry null, not initialised.
    void clear();
    // Looks up every entry that the current context offers; the others stay null. `log`
    // becomes g_VYK_display_gl_func_ptr. Always true.
    bool init(bool log);

    bool initialized = false;

#define VYK_GL_FUNCTION(type, name, version, extension) type name = nullptr;
#include "core/renderer_gl/gl_functions.def"
};

}  // namespace vyk
