/*
 * Sets rasterizer settings to fixed defaults; the constructor gets them through init().
 */
#include "core/renderer_gl/renderer_rasterizer_state.h"

namespace vyk {

Renderer_Rasterizer_State::Renderer_Rasterizer_State() { init(); }

void Renderer_Rasterizer_State::init()
{
    polygon_mode = RENDERER_POLYGON_MODE_FILL;
    polygon_face = RENDERER_POLYGON_FACE_FRONT_AND_BACK;
    cull_face = RENDERER_POLYGON_FACE_BACK;
    cull_state = false;
    counter_clockwise = true;
    depth_bias_units = 0.0f;
    depth_bias_factor = 0.0f;
    // Starts off, unlike OpenGL's own GL_MULTISAMPLE, which is enabled in a new context.
    multisampling = false;
}

}  // namespace vyk
