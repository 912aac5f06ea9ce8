// π and 2π rounded to single precision, for the source files that build angles in radians.
#pragma once

namespace vyk {

inline constexpr float PI = 3.1415927f;
inline constexpr float TWO_PI = 6.2831855f;

}  // namespace vyk
