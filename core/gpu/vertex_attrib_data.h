// How one standard attribute sits in an interleaved vertex: components, bytes, shader
// location and the name a GPU program knows it by.
#pragma once

#include <cstdint>
#include <cstring>

namespace vyk {

struct VertexAttribData {
    static constexpr size_t NAME_SIZE = 64;

    uint32_t dim = 4;
    uint32_t element_size = 16;
    // Negative: the renderer does not feed this attribute.
    int32_t location = -1;
    char name[NAME_SIZE] = {};

    uint32_t get_element_size() const { return element_size; }

    // Longer names keep their first 63 characters; null clears the name.
    void set_name(const char* text)
    {
        memset(name, 0, sizeof name);
        if (text != nullptr)
            strncpy(name, text, sizeof name - 1);
    }
};

}  // namespace vyk
