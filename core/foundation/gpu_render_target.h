// An off-screen render target: a plain record made, listed and freed by the renderer that
// owns it. The renderer's base class fills the identity and the size fields; the
// implementation fills the API objects and never shares them with the base.
#pragma once

#include <cstddef>

#include "core/base/vec4.h"
#include "core/foundation/pixel_format.h"

namespace vyk {

class GpuRenderTarget {
public:
    static constexpr size_t MAX_COLOR_TARGETS = 8;

    // The objects that the implementation made for the target, all 0 until it makes them.
    struct ApiObjects {
        unsigned int fbo = 0;
        unsigned int gl_target = 0;
        bool is_rectangle = false;
        size_t num_layers = 0;
        unsigned int color_render_buffers[MAX_COLOR_TARGETS] = {};
        size_t num_color_render_buffers = 0;
        unsigned int depth_render_buffer = 0;
        unsigned int color_textures[MAX_COLOR_TARGETS] = {};
        unsigned int array_texture = 0;
        unsigned int color_filter = 0;
        unsigned int color_wrap = 0;
        unsigned int color_internal_format = 0;
        unsigned int color_format = 0;
        unsigned int color_type = 0;
        unsigned int depth_internal_format = 0;
        unsigned int depth_cube_texture = 0;
        unsigned int color_cube_texture = 0;
        unsigned int depth_texture = 0;
        unsigned int depth_filter = 0;
        unsigned int depth_wrap = 0;
    };

    // What scripts set for explicit-API renderers; kept, not used by the OpenGL renderer.
    struct ExplicitApiSettings {
        size_t color_handle_indexes[MAX_COLOR_TARGETS] = {};
        unsigned int texture_update_options[2] = {1, 0};
        size_t depth_handle_index = 0;
        // Two further handle arrays that only an explicit-API renderer fills.
        size_t handles[2][MAX_COLOR_TARGETS] = {};
        vec4 optimized_clear_color{0.0f, 0.0f, 0.0f, 1.0f};
    };

    // A new id from the process-wide counter and the name "GpuRenderTarget_<id>".
    GpuRenderTarget();
    GpuRenderTarget(const GpuRenderTarget&) = delete;
    GpuRenderTarget& operator=(const GpuRenderTarget&) = delete;

    int getid() const { return id; }
    const char* get_name() const { return name; }

    // Colour texture `index`; 0 for an index of 8 or more.
    unsigned int gl_get_color_texture(size_t index) const;
    unsigned int gl_get_depth_texture() const { return api.depth_texture; }
    unsigned int gl_get_color_cube_texture() const { return api.color_cube_texture; }
    unsigned int gl_get_depth_cube_texture() const { return api.depth_cube_texture; }

    // False for a slot of 8 or more, which changes nothing.
    bool d3d12_set_color_handle_index(size_t slot, size_t index);
    bool d3d12_set_texture_update_options(unsigned int first, unsigned int second);
    bool d3d12_set_depth_handle_index(size_t index);
    bool d3d12_set_optimized_clear_color(float r, float g, float b, float a);

    char name[128] = {};
    const int id;
    size_t num_color_targets = 1;
    int width = 0;
    int height = 0;
    PIXEL_FORMAT pixel_format = PIXEL_FORMAT_NONE;
    int samples = 0;
    bool depth_as_render_buffer = true;
    bool linear_filtering = true;
    bool clamp_addressing = true;
    ApiObjects api;
    ExplicitApiSettings explicit_api;
};

}  // namespace vyk
