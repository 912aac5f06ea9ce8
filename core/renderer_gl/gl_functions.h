// The OpenGL renderer's table of GL entry points (every GL function beyond 1.1 that it calls,
// listed in gl_functions.def), the lookup that fills it, and the few entry points handed to
// the vector-graphics and GUI back ends.
//
// GL 1.1 functions are called directly. An entry of the table is null when the current
// context's version and extensions do not offer the function: callers that may meet such a
// context test the entry and answer false, 0 or nothing.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>

namespace vyk {

class Renderer;

// The GL headers declare this pointer type only where GL 1.3 is not already declared.
typedef void(APIENTRYP VYK_PFNGLCLIENTACTIVETEXTUREPROC)(GLenum texture);

// When set, every lookup reports what it found: on the log at information level and on
// standard output.
extern std::atomic<bool> g_VYK_display_gl_func_ptr;

// The address of the named GL function, or null (also for a null name).
void* _VYK_get_proc_address(const char* name);

// The version of the context current on the calling thread as major * 10 + minor, from its
// version text ("4.5 (Core Profile) Mesa", "OpenGL ES 3.2 ..."); 0 without a context.
int gl_current_context_version();
// True for a core-profile context, which lacks the fixed-function entry points.
bool gl_current_context_is_core();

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

// The entry points that the vector-graphics GL 3 back end and the GUI draw back end call,
// copied from a started OpenGL renderer by _gl_init_func_pointers and kept until the next copy.
// The renderer leaves the vertex-array object of its last draw bound: a back end that sets
// vertex state or binds an element buffer without binding an object of its own first has the
// renderer release it (RendererOpenGL::_release_parked_vertex_array).
extern std::atomic<PFNGLGETUNIFORMBLOCKINDEXPROC> glGetUniformBlockIndex;
extern std::atomic<PFNGLBINDVERTEXARRAYPROC> glBindVertexArray;
extern std::atomic<PFNGLDELETEVERTEXARRAYSPROC> glDeleteVertexArrays;
extern std::atomic<PFNGLGENVERTEXARRAYSPROC> glGenVertexArrays;
extern std::atomic<PFNGLUNIFORMBLOCKBINDINGPROC> glUniformBlockBinding;
extern std::atomic<PFNGLBINDBUFFERRANGEPROC> glBindBufferRange;

}  // namespace vyk

// False, copying nothing, for a null renderer or one that is not the OpenGL renderer.
extern "C" bool _gl_init_func_pointers(vyk::Renderer* renderer);
