#include "core/foundation/renderer_plugin_id.h"

#include <atomic>

namespace vyk {

// Render threads ask while the main thread may install the lookup.
static std::atomic<RendererPluginIdLookup> lookup_fn{nullptr};

void set_renderer_plugin_id_lookup(RendererPluginIdLookup lookup) { lookup_fn.store(lookup); }

int32_t renderer_plugin_id(const Renderer* renderer)
{
    RendererPluginIdLookup lookup = lookup_fn.load();
    return renderer && lookup ? lookup(renderer) : 0;
}

}  // namespace vyk
