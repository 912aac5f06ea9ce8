// What the context current on the calling thread reports of itself before any entry point is
// looked up: its version, its profile and its extension names (in the order the GL gave them,
// with the counts the renderer reports). The entry-point table decides from them which
// functions to look up.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vyk {

// The version of the context current on the calling thread as major * 10 + minor, from its
// version text ("4.5 (Core Profile) Mesa", "OpenGL ES 3.2 ..."); 0 without a context.
int gl_current_context_version();
// True for a core-profile context, which lacks the fixed-function entry points.
bool gl_current_context_is_core();

class OpenGLExtensionList {
public:
    // Names taken from the blank-separated extension string are cut to this length.
    static constexpr size_t MAX_STRING_NAME_LENGTH = 127;

    // Appends the names of the context current on the calling thread: one by one where the
    // context lists them by index (GL 3.0 on), else from its extension string. The GL count
    // becomes the indexed count without the "WGL" names, or the list's size after a string
    // walk. False when the list is still empty.
    bool append_from_current_context();
    // Appends the blank-separated names of the text, each cut to MAX_STRING_NAME_LENGTH; the
    // name after the last blank counts like the others.
    void append_from_string(const char* text);
    // Empties the list; the counts keep their values.
    void clear();

    size_t size() const { return names_.size(); }
    // Null past the end.
    const char* get(size_t index) const;
    // Exact, case-sensitive match; false for null.
    bool contains(const char* name) const;

    size_t gl_count() const { return gl_count_; }
    // Always 0 here: no WGL or GLX names on this platform's contexts.
    size_t wgl_count() const { return wgl_count_; }
    size_t glx_count() const { return glx_count_; }

private:
    std::vector<std::string> names_;
    size_t gl_count_ = 0;
    size_t wgl_count_ = 0;
    size_t glx_count_ = 0;
};

}  // namespace vyk
