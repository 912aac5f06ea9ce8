/*
 * Gives a render target its identity and keeps explicit-API settings in its record, making no
 * graphics call.
 */
#include "core/foundation/gpu_render_target.h"

#include <cstdio>

#include "core/base/global_id.h"

namespace vyk {

GpuRenderTarget::GpuRenderTarget() : id(GlobalId::get()->id())
{
    // The initialiser list has already set id, so the name can carry it.
    snprintf(name, sizeof name, "GpuRenderTarget_%d", id);
}

unsigned int GpuRenderTarget::gl_get_color_texture(size_t index) const
{
    // A slot below 8 still without a texture also gives 0.
    return index < MAX_COLOR_TARGETS ? api.color_textures[index] : 0;
}

bool GpuRenderTarget::d3d12_set_color_handle_index(size_t slot, size_t index)
{
    // Slot 7 is the last accepted; index itself is stored unchecked.
    if (slot >= MAX_COLOR_TARGETS)
        return false;
    explicit_api.color_handle_indexes[slot] = index;
    return true;
}

bool GpuRenderTarget::d3d12_set_texture_update_options(unsigned int first, unsigned int second)
{
    explicit_api.texture_update_options[0] = first;
    explicit_api.texture_update_options[1] = second;
    return true;
}

bool GpuRenderTarget::d3d12_set_depth_handle_index(size_t index)
{
    explicit_api.depth_handle_index = index;
    return true;
}

bool GpuRenderTarget::d3d12_set_optimized_clear_color(float r, float g, float b, float a)
{
    // Replaces the default of opaque black.
    explicit_api.optimized_clear_color = vec4(r, g, b, a);
    return true;
}

}  // namespace vyk
