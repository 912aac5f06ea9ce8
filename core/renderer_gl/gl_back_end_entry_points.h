// The GL entry points handed from the OpenGL renderer's table to the back ends drawn beside it.
// Above the renderer: it reads the renderer's table, the renderer knows nothing of it.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>

namespace vyk {

class Renderer;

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
