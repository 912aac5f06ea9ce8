// The GL entry points of the vector-graphics GL 3 back end beyond GL 1.1: the six that
// _gl_init_func_pointers hands over (gl_back_end_entry_points.h), copied so that a later hand-over
// for another renderer leaves a live back end as it is, and the others, looked up by name.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace vyk {

#define VG_GL3_HANDED_OVER_FUNCTIONS(X)                         \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)    \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)              \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)        \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)              \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)      \
    X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange)

#define VG_GL3_FUNCTIONS(X)                                     \
    X(PFNGLCREATESHADERPROC, glCreateShader)                    \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                    \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                    \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                  \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                      \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)            \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                  \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                  \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                    \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)        \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                      \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)          \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)        \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                          \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                          \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                        \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                  \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                        \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                \
    X(PFNGLBUFFERDATAPROC, glBufferData)                        \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)      \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                  \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)          \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate)      \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate)      \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)          \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)  \
    X(PFNGLGETINTEGERI_VPROC, glGetIntegeri_v)                  \
    X(PFNGLGETINTEGER64I_VPROC, glGetInteger64i_v)

struct VgGL3Functions {
#define VG_GL3_FUNCTION_MEMBER(type, name) type name = nullptr;
    VG_GL3_HANDED_OVER_FUNCTIONS(VG_GL3_FUNCTION_MEMBER)
    VG_GL3_FUNCTIONS(VG_GL3_FUNCTION_MEMBER)
#undef VG_GL3_FUNCTION_MEMBER

    // Copies the handed-over entries and looks the others up through _VYK_get_proc_address;
    // false, logging the first one missing, when any is.
    bool load();
};

}  // namespace vyk
