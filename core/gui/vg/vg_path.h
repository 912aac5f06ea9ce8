// Paths as a context records them and as its geometry reads them: commands with points already
// in window space, flattened into polylines of points with their segment directions.
#pragma once

#include <vector>

#include "core/gui/vg/vg_render.h"

namespace vyk {

struct NVGcontext;

// Recorded path commands, each followed by its points (x, y pairs).
enum VgCommand {
    VG_MOVETO = 0,    // x y
    VG_LINETO = 1,    // x y
    VG_BEZIERTO = 2,  // c1x c1y c2x c2y x y
    VG_CLOSE = 3,
    VG_WINDING = 4,   // the winding as a float
};

enum VgPointFlags {
    VG_PT_CORNER = 0x01,       // a corner of the shape, not a point along a curve
    VG_PT_LEFT = 0x02,         // the path turns left here
    VG_PT_BEVEL = 0x04,        // joined with a bevel
    VG_PR_INNERBEVEL = 0x08,   // the inner side overlaps: joined with an inner bevel
};

// A flattened point: position, unit direction and length of the segment to the next point,
// the extrusion (join) vector for this corner, and its flags.
struct VgPoint {
    float x, y;
    float dx, dy;
    float len;
    float dmx, dmy;
    unsigned char flags;
};

// One flattened sub-path: a range of the cache's points and, once expanded, ranges of its
// vertices.
struct VgPath {
    int first;
    int count;
    bool closed;
    int nbevel;
    int winding;
    bool convex;
    int fill_first, fill_count;
    int stroke_first, stroke_count;
};

// The flattened current path and the vertices expanded from it, reused from call to call.
struct VgPathCache {
    std::vector<VgPoint> points;
    std::vector<VgPath> paths;
    std::vector<VgVertex> verts;
    std::vector<VgPathDraw> draws;  // the paths' vertex ranges, as handed to the back end
    float bounds[4];                // min x, min y, max x, max y of the points

    void clear();
};

// How many points follow a command (the winding's value is not a point).
int vg_command_points(int command);

// Flattens recorded commands into the cache (what vg_flatten_paths does for a context).
void vg_flatten_commands(const std::vector<float>& commands, float tess_tol, float dist_tol,
                         VgPathCache& cache);

// Flattens the context's recorded commands into its cache: curves within its tess_tol, points
// closer than its dist_tol merged, each sub-path turned to its winding (solid counter-clockwise
// on screen, holes clockwise), directions, lengths and bounds set. A path flattened once is
// reused until the next path command.
void vg_flatten_paths(NVGcontext* ctx);

}  // namespace vyk
