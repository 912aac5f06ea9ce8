// A pipeline state of an explicit graphics API: a record that such a renderer creates and
// keeps, known to scripts by its id. The script API fills the program and the name of a new
// one and writes the fixed-function fields by attribute name; the renderer reads them when it
// builds the state. The OpenGL renderer creates none.
#pragma once

#include "core/foundation/primitive_type.h"
#include "core/foundation/renderer_blend_factor.h"
#include "core/foundation/renderer_polygon_face.h"
#include "core/foundation/renderer_polygon_mode.h"

namespace vyk {

class GpuProgramData;

class GpuPipelineState {
public:
    static constexpr int NAME_SIZE = 128;

    int getid() const { return id; }

    int id = 0;
    char name[NAME_SIZE] = {};
    PRIMITIVE_TYPE primitive_type = PRIMITIVE_TYPE_TRIANGLES;
    bool blending = false;
    RENDERER_BLEND_FACTOR blend_source = BLEND_FACTOR_ONE;
    RENDERER_BLEND_FACTOR blend_destination = BLEND_FACTOR_ZERO;
    RENDERER_POLYGON_MODE fill_mode = RENDERER_POLYGON_MODE_FILL;
    RENDERER_POLYGON_FACE cull_mode = RENDERER_POLYGON_FACE_BACK;
    bool counter_clockwise = true;
    float line_width = 1.0f;
    float depth_bias = 0.0f;
    float depth_bias_clamp = 0.0f;
    float slope_scaled_depth_bias = 0.0f;
    bool depth_test = true;
    bool depth_read_only = false;
    GpuProgramData* program = nullptr;
};

}  // namespace vyk
