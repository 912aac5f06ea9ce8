// One named implementation limit of the GL, read on first request and then served from here.
#pragma once

#include <string>

namespace vyk {

struct OpenGLCap {
    unsigned int gl_constant = 0xFFFFFFFF;
    // Set once the values were read from the GL; they are never read again.
    bool read = false;
    // As registered, for instance "GL_MAX_TEXTURE_SIZE".
    std::string name;
    // Positions the GL does not fill stay 0.
    int int_values[4] = {};
    // Kept beside the int values; nothing fills them.
    float float_values[4] = {};
    // Read per index (0 to component_count - 1, at most 4) rather than as one value.
    bool indexed = false;
    int component_count = 4;
};

}  // namespace vyk
