// The OpenGL renderer's cache of the render state it set last: the engine's defaults after
// init, the texture-unit table and the image-unit count after init_texture_units. Both run
// when render states are reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/mat4.h"

namespace vyk {

class GeometryCore;
class GpuProgramData;

class RendererOpenGLCtx {
public:
    // Identity matrices, no texture-unit table.
    RendererOpenGLCtx();

    // The engine's default render state; always true.
    bool init();
    // Stores the limits and makes a table of `count` units, all unbound, unit 0 active; true.
    // A GL without image bindings has 0 image units.
    bool init_texture_units(size_t texture_size_limit, size_t count, size_t image_unit_count);

    bool depth_test = true;
    bool depth_writes = true;
    bool stencil_test = false;
    bool scissor_test = false;
    bool blending = false;
    bool dithering = true;
    // vyk::RENDERER_BLEND_FACTOR codes.
    int blend_source_factor = 1;
    int blend_destination_factor = 1;
    // A vyk::RENDERER_CMP_FUNC code.
    int depth_function = 1;
    unsigned int current_program_name = 0;
    GpuProgramData* current_program = nullptr;
    size_t texture_size_limit = 0;
    size_t active_texture_unit = 0;
    // The GL texture bound on each unit; its size is the number of units.
    std::vector<unsigned int> texture_units;
    // Image units are a limit of their own, often below the texture units: an image binding
    // past it is a GL error.
    size_t image_units = 0;
    int line_stipple_factor = 1;
    uint16_t line_stipple_pattern = 0xF0F0;
    float line_width = 1.0f;
    mat4 projection_matrix;
    mat4 view_matrix;

    // ---- The vertex-array object bound (RendererOpenGL::_release_parked_vertex_array) ----
    // Not the engine's defaults: a reset of the render states leaves the GL's binding, and so
    // these, as they are.
    static constexpr unsigned int UNKNOWN_VERTEX_ARRAY = 0xFFFFFFFFu;
    // What the current context has bound, as far as the renderer knows; unknown on a context it
    // has not bound anything on yet.
    unsigned int bound_vertex_array = UNKNOWN_VERTEX_ARRAY;
    // The bound object was left by a geometry's unbind (always so while unknown): for anything
    // but the next draw of a geometry, none is bound.
    bool vertex_array_parked = true;
    // The context that the two describe (a platform::GLContext).
    const void* vertex_array_context = nullptr;
    // The geometry whose bind set up the vertex state, until its unbind or its kill: the one
    // geometry a draw of its own may draw (RendererOpenGL::gcore_bound_for_draw).
    const GeometryCore* bound_geometry = nullptr;
};

}  // namespace vyk
