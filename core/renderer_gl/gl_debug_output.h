// The built-in receiver of the GL's debug output, and the names of its sources and types.
#pragma once

#include <GL/gl.h>

namespace vyk {

// Logs "[OpenGL Debug] source: <source> - type: <type> - message: <message>" at information
// level. Has the signature of a GL_ARB_debug_output callback.
void GL_DEBUG_LOG_Proc(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                       const GLchar* message, const void* user_param);

// The GL_ARB_debug_output token names; an empty text for any other value.
const char* _get_GL_DEBUG_Source_str(GLenum source);
const char* _get_GL_DEBUG_Type_str(GLenum type);

}  // namespace vyk
