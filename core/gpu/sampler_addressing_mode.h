// What a texture answers for coordinates outside 0..1.
#pragma once

namespace vyk {

// The renderer treats any other value as clamp to edge.
enum SAMPLER_ADDRESSING_MODE : int {
    SAMPLER_ADDRESSING_MODE_REPEAT = 1,
    SAMPLER_ADDRESSING_MODE_CLAMP_TO_EDGE = 2,
    SAMPLER_ADDRESSING_MODE_MIRRORED_REPEAT = 3,
    SAMPLER_ADDRESSING_MODE_CLAMP_TO_BORDER = 4,
};

}  // namespace vyk
