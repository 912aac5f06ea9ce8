// Turns the flattened paths of a cache into vertices: extrusion at each corner (joins), the
// interior fans and fringes of a fill, and the strips of a stroke with its caps and joins.
// Each writes its vertices into cache.verts and sets the paths' ranges (fill_first/fill_count,
// stroke_first/stroke_count) and cache.draws; false when nothing could be made.
#pragma once

#include "core/gui/vg/vg_path.h"

namespace vyk {

// For an outline offset by w on each side: each point's extrusion vector (dmx, dmy) and flags
// (left turn, bevel, inner bevel under the join and miter limit), each path's bevel count and
// whether it is convex.
void vg_calculate_joins(VgPathCache& cache, float w, int line_join, float miter_limit);

// Interior fans of all paths and, when fringe > 0, a fringe strip of that width around each
// (coverage from 1 inside to 0 outside).
bool vg_expand_fill(VgPathCache& cache, float fringe, int line_join, float miter_limit);

// Strips of half width w (the stroke's width / 2) with the given caps and joins; fringe > 0 adds
// antialiased edges of that width. tess_tol sets how finely round caps and joins are divided.
bool vg_expand_stroke(VgPathCache& cache, float w, float fringe, int line_cap, int line_join,
                      float miter_limit, float tess_tol);

}  // namespace vyk
