// A rectangle in window pixels: where a view is drawn and what it scissors to.
#pragma once

#include <cstdint>

namespace vyk {

class Viewport {
public:
    Viewport() = default;
    virtual ~Viewport();
    Viewport(const Viewport&) = default;
    Viewport& operator=(const Viewport&) = default;

    void set(int32_t x_, int32_t y_, int32_t width_, int32_t height_);

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace vyk
