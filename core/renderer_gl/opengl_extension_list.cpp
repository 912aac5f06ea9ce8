/*
 * Reads the current GL context's version, profile and extension names into a list that can be
 * searched. The version is parsed first, because it decides whether names are fetched by index or
 * split out of one string. Both routes append to names_, so a rebuild needs clear() before it or
 * the old names stay.
 */
#include "core/renderer_gl/opengl_extension_list.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

#include "platform/platform_gl.h"

namespace vyk {

int gl_current_context_version()
{
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!text)
        return 0;
    // An ES prefix is skipped so that the text starts with its digits: "OpenGL ES 3.2 Mesa"
    // becomes "3.2 Mesa" and answers 32.
    const char* es = strstr(text, "OpenGL ES ");
    if (es)
        text = es + strlen("OpenGL ES ");
    int major = 0, minor = 0;
    if (sscanf(text, "%d.%d", &major, &minor) != 2)
        return 0;
    return major * 10 + minor;
}

bool gl_current_context_is_core()
{
    // GL_CONTEXT_PROFILE_MASK came with GL 3.2; asking an older context would leave a GL error
    // behind.
    if (gl_current_context_version() < 32)
        return false;
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    return (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

bool OpenGLExtensionList::append_from_current_context()
{
    // Looked up here, not through the renderer's table: the list is built before the renderer
    // starts. A GL 2 loader still answers a stub for the name, so the version decides.
    PFNGLGETSTRINGIPROC get_stringi = nullptr;
    if (gl_current_context_version() >= 30)
        get_stringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(platform::gl_get_proc_address("glGetStringi"));
    GLint count = 0;
    if (get_stringi) {
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        size_t wgl_names = 0;
        for (GLint i = 0; i < count; ++i) {
            const char* name = reinterpret_cast<const char*>(get_stringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (!name)
                continue;
            if (strncmp(name, "WGL", 3) == 0)
                ++wgl_names;
            names_.push_back(name);
        }
        // A null name is still counted here, though not stored: 200 reported, 1 null and 2 WGL
        // give 198, while 199 are appended.
        if (count > 0)
            gl_count_ = static_cast<size_t>(count) - wgl_names;
    }
    if (count <= 0 || names_.empty()) {
        const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!text)
            return false;
        append_from_string(text);
        gl_count_ = names_.size();
    }
    return !names_.empty();
}

void OpenGLExtensionList::append_from_string(const char* text)
{
    if (!text)
        return;
    const char* start = text;
    // The terminator is handled as a separator before the loop ends, so the last name is kept; two
    // blanks in a row yield an empty piece that is dropped.
    for (const char* p = text;; ++p) {
        if (*p != ' ' && *p != '\0')
            continue;
        const size_t length = static_cast<size_t>(p - start);
        if (length > 0)
            names_.emplace_back(start, length < MAX_STRING_NAME_LENGTH ? length : MAX_STRING_NAME_LENGTH);
        if (*p == '\0')
            break;
        start = p + 1;
    }
}

void OpenGLExtensionList::clear() { names_.clear(); }

const char* OpenGLExtensionList::get(size_t index) const
{
    return index < names_.size() ? names_[index].c_str() : nullptr;
}

bool OpenGLExtensionList::contains(const char* name) const
{
    if (!name)
        return false;
    for (const std::string& known : names_)
        if (known == name)
            return true;
    return false;
}

}  // namespace vyk
