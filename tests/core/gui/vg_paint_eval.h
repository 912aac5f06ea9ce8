// The colour a paint gives at a window pixel, worked out as the back end must: the point taken
// into paint space, its signed distance to the paint's rounded box, the ramp across the feather.
// Tests compare the context's paints against what they must look like through this.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/gui/vg/vg.h"
#include "core/gui/vg/vg_transform.h"

namespace vgtest {

inline float rounded_box_distance(float px, float py, float ex, float ey, float r)
{
    const float qx = std::fabs(px) - (ex - r);
    const float qy = std::fabs(py) - (ey - r);
    const float outx = std::max(qx, 0.0f);
    const float outy = std::max(qy, 0.0f);
    return std::min(std::max(qx, qy), 0.0f) + std::sqrt(outx * outx + outy * outy) - r;
}

// 0 where the paint gives its inner colour, 1 where its outer.
inline float paint_ramp(const vyk::NVGpaint& paint, float x, float y)
{
    float inverse[6];
    vyk::vg_xform_inverse(inverse, paint.xform);
    float px, py;
    vyk::vg_xform_point(&px, &py, inverse, x, y);
    const float d = rounded_box_distance(px, py, paint.extent[0], paint.extent[1], paint.radius);
    return std::min(1.0f, std::max(0.0f, (d + paint.feather * 0.5f) / paint.feather));
}

// True when (x, y) of window space lies inside the scissor.
inline bool inside_scissor(const vyk::VgScissor& scissor, float x, float y)
{
    if (scissor.extent[0] < 0.0f)
        return true;
    float inverse[6];
    vyk::vg_xform_inverse(inverse, scissor.xform);
    float px, py;
    vyk::vg_xform_point(&px, &py, inverse, x, y);
    return std::fabs(px) < scissor.extent[0] && std::fabs(py) < scissor.extent[1];
}

}  // namespace vgtest
