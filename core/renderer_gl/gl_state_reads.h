// Direct reads of the current context's state, shared by the renderer's operation families.
#pragma once

#include <GL/gl.h>

namespace vyk {

// An identity string of the context: null without a current context.
inline const char* gl_text(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

inline GLint gl_int(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace vyk
