/*
 * Resets the cached render state in two independent steps that only write fields and make no GL
 * call, so the cache is right only if the GL is set to match.
 */
#include "core/renderer_gl/renderer_opengl_ctx.h"

namespace vyk {

RendererOpenGLCtx::RendererOpenGLCtx() = default;

bool RendererOpenGLCtx::init()
{
    depth_test = true;
    depth_writes = true;
    stencil_test = false;
    scissor_test = false;
    blending = false;
    dithering = true;
    blend_source_factor = 1;
    blend_destination_factor = 1;
    depth_function = 1;
    current_program_name = 0;
    current_program = nullptr;
    line_stipple_factor = 1;
    line_stipple_pattern = 0xF0F0;
    line_width = 1.0f;
    return true;
}

bool RendererOpenGLCtx::init_texture_units(size_t limit, size_t count, size_t image_unit_count)
{
    texture_size_limit = limit;
    // Replaces the old table entirely, so no binding survives a reset.
    texture_units.assign(count, 0u);
    image_units = image_unit_count;
    active_texture_unit = 0;
    return true;
}

}  // namespace vyk
