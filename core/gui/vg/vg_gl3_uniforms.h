// One call's block of the vector-graphics GL 3 program (VgGL3Program's `frag` block, std140):
// the inverse scissor and paint transforms as matrix columns, the premultiplied colours, the
// scissor's extent and edge scale, the paint's extent, radius and feather, and how coverage is
// taken.
#pragma once

#include "core/gui/vg/vg_gl3_program.h"
#include "core/gui/vg/vg_render.h"

namespace vyk {

struct VgGL3Uniforms {
    float data[VgGL3Program::UNIFORM_VEC4S * 4];

    // Coverage from the edge ramp (fills: stroke_mult 1; strokes: half width plus half fringe
    // over fringe); fragments below stroke_threshold are dropped (-1 keeps all).
    static VgGL3Uniforms for_paint(const NVGpaint& paint, const VgScissor& scissor, float fringe,
                                   float stroke_mult, float stroke_threshold);
    // Coverage from the bound one-channel texture.
    static VgGL3Uniforms for_texture(const NVGpaint& paint, const VgScissor& scissor, float fringe);
};

}  // namespace vyk
