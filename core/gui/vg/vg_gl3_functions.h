// The GL entry points of the vector-graphics GL 3 back end beyond GL 1.1 and beyond the six that
// _gl_init_func_pointers hands over (gl_back_end_entry_points.h), looked up by name.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace vyk {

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
    VG_GL3_FUNCTIONS(VG_GL3_FUNCTION_MEMBER)
#undef VG_GL3_FUNCTION_MEMBER

    // Looks every entry up through _VYK_get_proc_address; false, logging the first one not
    // found, when any is missing.
    bool load();
};

}  // namespace vyk
