// The plug-in id of a renderer, for foundation code that only needs the number: the resource
// managers tell by it which window's resources to let go of.
#pragma once

#include <cstdint>

namespace vyk {

class Renderer;

// 0 for a null renderer.
int32_t renderer_plugin_id(const Renderer* renderer);

}  // namespace vyk
