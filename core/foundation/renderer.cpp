#include "core/foundation/renderer.h"

namespace vyk {

Renderer::Renderer() { set_type(PLUGIN_TYPE_RENDERER); }

// Out of line so that the class's type information lives once, in libvyk.
Renderer::~Renderer() = default;

}  // namespace vyk
