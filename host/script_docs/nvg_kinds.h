// The kinds that kq_nvg's table (nvg.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"

namespace qoz {
namespace nvg_kinds {

// A float read from argument Index, counted in the row's arguments: circle and ellipse take
// the centre first, the export the radii first.
template <int Index>
using FloatAt = binding::ArgAtCounted<Index, binding::In<float>>;

}  // namespace nvg_kinds
}  // namespace qoz
