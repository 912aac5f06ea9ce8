// The rasterizer settings that the renderer sends to the GL together: culling, winding,
// polygon mode, multisampling and depth bias.
#pragma once

#include "core/foundation/renderer_polygon_face.h"
#include "core/foundation/renderer_polygon_mode.h"

namespace vyk {

class Renderer_Rasterizer_State {
public:
    // The defaults.
    Renderer_Rasterizer_State();

    // Back to the defaults: filled polygons on both faces, culling off with back faces
    // selected, counter-clockwise front faces, no depth bias, no multisampling.
    void init();

    RENDERER_POLYGON_MODE polygon_mode;
    RENDERER_POLYGON_FACE polygon_face;
    RENDERER_POLYGON_FACE cull_face;
    bool cull_state;
    bool counter_clockwise;
    float depth_bias_units;
    float depth_bias_factor;
    bool multisampling;
};

}  // namespace vyk
