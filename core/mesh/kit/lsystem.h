// Tree-like shapes grown by a small rule language: a turtle walks, scales and turns, and
// each "shape connect" joins the previous ring to the turtle's ring with a tube.
#pragma once

#include <string>

#include "core/mesh/kit/shape.h"

namespace vyk {
namespace kit {

// Builds the shape a program describes; tubes have `slices` sides and rule calls nest at
// most `max_depth` deep (at most 4,096). Null when the program or the parameters are
// refused, when the shape would be empty or too large, or when memory runs out; then
// `*error` (when not null) names the offending token or limit.
//
// The language: white-space separated tokens. "rule NAME[.W]" opens an alternative of NAME
// with integer weight W >= 1 (default 1); the commands before the first rule form the entry
// rule. "sx|sy|sz k", "tx|ty|tz d" and "rx|ry|rz degrees" scale, move and turn the turtle
// about its own axes; a lone "-" negates the number after it. "shape tube" makes the turtle
// the last ring; "shape connect" joins the last ring to the turtle and then makes the turtle
// the last ring. "call NAME", below the maximum depth, runs one alternative of NAME, chosen
// by weight, on a copy of the turtle and the last ring.
ShapePtr create_lsystem(const char* program, int slices, int max_depth, std::string* error);

}  // namespace kit
}  // namespace vyk
