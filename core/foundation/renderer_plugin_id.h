// The plug-in id of a renderer, for foundation code that cannot see the renderer class: the
// resource managers tell by it which window's resources to let go of.
#pragma once

#include <cstdint>

namespace vyk {

class Renderer;

// Installed by the code that knows the renderer class; without it every renderer answers 0.
using RendererPluginIdLookup = int32_t (*)(const Renderer* renderer);
void set_renderer_plugin_id_lookup(RendererPluginIdLookup lookup);

// 0 for a null renderer.
int32_t renderer_plugin_id(const Renderer* renderer);

}  // namespace vyk
