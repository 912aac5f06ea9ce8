// How a texture is filtered when sampled.
#pragma once

namespace vyk {

// The renderer treats any other value as bilinear.
enum SAMPLER_FILTERING_MODE : int {
    SAMPLER_FILTERING_MODE_NEAREST = 1,
    SAMPLER_FILTERING_MODE_BILINEAR = 2,
    SAMPLER_FILTERING_MODE_TRILINEAR = 3,
};

}  // namespace vyk
