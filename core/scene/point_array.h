// Arrays of points for curves and graph curves: every point (0, 0, 0, 1), or null after the
// failure is logged with the exception's own text.
#pragma once

#include <cstddef>

#include "core/base/vec4.h"

namespace vyk {

// Freed with delete[].
vec4* new_point_array(size_t n);

}  // namespace vyk
