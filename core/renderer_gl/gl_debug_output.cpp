/*
 * Turns a debug message from the GL into one log line. The callback looks up its source and type
 * tokens in two constant tables through a shared search, and the same lookups are open to other
 * callers.
 */
#include "core/renderer_gl/gl_debug_output.h"

#include <GL/glext.h>

#include <cstddef>

#include "core/base/log_mgr.h"

namespace vyk {

namespace {

struct TokenName {
    GLenum token;
    const char* name;
};

// Each row pairs a token with its own spelling, so a new source needs just a new row.
const TokenName SOURCES[] = {
    {GL_DEBUG_SOURCE_API_ARB, "GL_DEBUG_SOURCE_API_ARB"},
    {GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB, "GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB"},
    {GL_DEBUG_SOURCE_SHADER_COMPILER_ARB, "GL_DEBUG_SOURCE_SHADER_COMPILER_ARB"},
    {GL_DEBUG_SOURCE_THIRD_PARTY_ARB, "GL_DEBUG_SOURCE_THIRD_PARTY_ARB"},
    {GL_DEBUG_SOURCE_APPLICATION_ARB, "GL_DEBUG_SOURCE_APPLICATION_ARB"},
    {GL_DEBUG_SOURCE_OTHER_ARB, "GL_DEBUG_SOURCE_OTHER_ARB"},
};

const TokenName TYPES[] = {
    {GL_DEBUG_TYPE_ERROR_ARB, "GL_DEBUG_TYPE_ERROR_ARB"},
    {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB, "GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB"},
    {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB, "GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB"},
    {GL_DEBUG_TYPE_PORTABILITY_ARB, "GL_DEBUG_TYPE_PORTABILITY_ARB"},
    {GL_DEBUG_TYPE_PERFORMANCE_ARB, "GL_DEBUG_TYPE_PERFORMANCE_ARB"},
    {GL_DEBUG_TYPE_OTHER_ARB, "GL_DEBUG_TYPE_OTHER_ARB"},
};

// N is deduced from the array passed in, so both tables use this search whatever their lengths.
template <size_t N>
const char* name_of(const TokenName (&names)[N], GLenum token)
{
    for (const TokenName& entry : names)
        if (entry.token == token)
            return entry.name;
    // Empty text rather than null, because the callback passes the result to a %s.
    return "";
}

}  // namespace

// The signature is fixed by the extension, so the parameters left out of the log line stay,
// unnamed.
void GL_DEBUG_LOG_Proc(GLenum source, GLenum type, GLuint /*id*/, GLenum /*severity*/,
                       GLsizei /*length*/, const GLchar* message, const void* /*user_param*/)
{
    // The message is an argument and not part of the format, so a percent sign in it is printed as
    // it stands.
    LogMgr::get()->tracef("[OpenGL Debug] source: %s - type: %s - message: %s",
                          _get_GL_DEBUG_Source_str(source), _get_GL_DEBUG_Type_str(type),
                          message ? message : "");
}

const char* _get_GL_DEBUG_Source_str(GLenum source) { return name_of(SOURCES, source); }

const char* _get_GL_DEBUG_Type_str(GLenum type) { return name_of(TYPES, type); }

}  // namespace vyk
