// Stand-in until fills land.
#include "core/gui/vg/vg_geometry.h"

namespace vyk {

bool vg_expand_fill(VgPathCache&, float, int, float) { return false; }

}  // namespace vyk
