// GL error reports and the debug-output hook.
#include <algorithm>
#include <cstdio>

#include "core/renderer_gl/gl_debug_output.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

struct ErrorName {
    unsigned int code;
    const char* name;
};

const ErrorName ERROR_NAMES[] = {
    {GL_NO_ERROR, "GL_NO_ERROR"},
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
    {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {GL_CONTEXT_LOST, "GL_CONTEXT_LOST"},
    {GL_TABLE_TOO_LARGE, "GL_TABLE_TOO_LARGE"},
};

// The GL keeps one flag per error kind, so a handful of reads empty it; the bound only guards
// against a driver that keeps answering an error.
const int MAX_ERROR_READS = 64;
const size_t ERROR_TEXT_SIZE = 512;

}  // namespace

unsigned int RendererOpenGL::get_opengl_error(bool report, const char* label)
{
    if (!report)
        return glGetError();
    // " <name>" per error read; names that no longer fit are left out.
    char text[ERROR_TEXT_SIZE] = {};
    size_t used = 0;
    unsigned int first = GL_NO_ERROR;
    for (int i = 0; i < MAX_ERROR_READS; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        if (first == GL_NO_ERROR)
            first = error;
        const int written = snprintf(text + used, sizeof text - used, " %s", opengl_error_code_to_str(error));
        used = std::min(used + static_cast<size_t>(std::max(written, 0)), sizeof text - 1);
    }
    if (first == GL_NO_ERROR) {
        if (label)
            tracef("GL_OK - %s", label);
        else
            tracef("GL_OK");
    } else if (label) {
        tracef("GL_ERROR - %s - %s (%d)", label, text, static_cast<int>(first));
    } else {
        tracef("GL_ERROR - %s (%d)", text, static_cast<int>(first));
    }
    return first;
}

const char* RendererOpenGL::opengl_error_code_to_str(unsigned int code)
{
    for (const ErrorName& entry : ERROR_NAMES)
        if (entry.code == code)
            return entry.name;
    return "GL_UNKNOWN_ERROR";
}

bool RendererOpenGL::init_debug_callback(void* callback, void* user_data)
{
    PFNGLDEBUGMESSAGECALLBACKARBPROC set_callback = gl_->func.glDebugMessageCallbackARB;
    if (!set_callback)
        return false;
    GLDEBUGPROCARB procedure = callback ? reinterpret_cast<GLDEBUGPROCARB>(callback) : &GL_DEBUG_LOG_Proc;
    set_callback(procedure, user_data);
    return true;
}

}  // namespace vyk
