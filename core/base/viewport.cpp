/*
 * Stores a rectangle's position and size exactly as given, with no check on negative or zero
 * sizes.
 */
#include "core/base/viewport.h"

namespace vyk {

Viewport::~Viewport() = default;

void Viewport::set(int32_t x_, int32_t y_, int32_t width_, int32_t height_)
{
    x = x_;
    y = y_;
    width = width_;
    height = height_;
}

}  // namespace vyk
