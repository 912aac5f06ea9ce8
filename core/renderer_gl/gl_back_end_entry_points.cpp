/*
 * Holds six GL entry points, null at first, and fills them from an OpenGL renderer's function
 * table. The renderer must have filled its table before the copy, since entries that are null
 * there arrive as null here.
 */
#include "core/renderer_gl/gl_back_end_entry_points.h"

#include "core/renderer_gl/gl_functions.h"
#include "core/renderer_gl/renderer_opengl.h"

namespace vyk {

// Each pointer is atomic on its own; the six are not replaced as one unit.
std::atomic<PFNGLGETUNIFORMBLOCKINDEXPROC> glGetUniformBlockIndex{nullptr};
std::atomic<PFNGLBINDVERTEXARRAYPROC> glBindVertexArray{nullptr};
std::atomic<PFNGLDELETEVERTEXARRAYSPROC> glDeleteVertexArrays{nullptr};
std::atomic<PFNGLGENVERTEXARRAYSPROC> glGenVertexArrays{nullptr};
std::atomic<PFNGLUNIFORMBLOCKBINDINGPROC> glUniformBlockBinding{nullptr};
std::atomic<PFNGLBINDBUFFERRANGEPROC> glBindBufferRange{nullptr};

}  // namespace vyk

extern "C" bool _gl_init_func_pointers(vyk::Renderer* renderer)
{
    // dynamic_cast yields null for a null pointer too, so one test covers both refusals.
    vyk::RendererOpenGL* opengl = dynamic_cast<vyk::RendererOpenGL*>(renderer);
    if (!opengl)
        return false;
    const vyk::VYK_Renderer_OpenGL_Func& table = opengl->gl_functions();
    vyk::glGetUniformBlockIndex = table.glGetUniformBlockIndex;
    vyk::glBindVertexArray = table.glBindVertexArray;
    vyk::glDeleteVertexArrays = table.glDeleteVertexArrays;
    vyk::glGenVertexArrays = table.glGenVertexArrays;
    vyk::glUniformBlockBinding = table.glUniformBlockBinding;
    vyk::glBindBufferRange = table.glBindBufferRange;
    return true;
}
