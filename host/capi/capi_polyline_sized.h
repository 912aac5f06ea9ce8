// The polyline functions as the script libraries call them: they answer how many vertices a
// polyline holds, which the exported forms leave the caller to know, so that a caller that
// makes a block of records for the array setters makes it no larger than the polyline takes.
#pragma once

namespace qoz {
namespace capi {

// The vertices of the polyline of the current window through `count`; false, `count` 0, when
// no polyline has the id.
bool polyline_get_num_vertices(int polyline_id, unsigned long* count);

}  // namespace capi
}  // namespace qoz
