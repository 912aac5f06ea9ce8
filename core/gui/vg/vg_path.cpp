// Flattening recorded path commands into the polylines that fills and strokes expand: curves
// divided until within the tolerance, near points merged, loops turned to their winding.
#include "core/gui/vg/vg_path.h"

#include <algorithm>
#include <cmath>

#include "core/gui/vg/vg.h"

namespace vyk {

namespace {

// Deep enough for any curve on a screen; a degenerate one stops here instead of looping on.
const int MAX_TESSELLATION_LEVEL = 10;

}  // namespace

// Says how far the flattener must step over a command. Close, winding and unknown commands answer
// 0; the winding's single float is added by the caller.
int vg_command_points(int command)
{
    switch (command) {
    case VG_MOVETO:
    case VG_LINETO:
        return 1;
    case VG_BEZIERTO:
        return 3;
    default:
        return 0;
    }
}

// Empties the vectors but keeps their storage for the next path. The bounds go back to zero
// because measure_bounds leaves them alone when there are no points.
void VgPathCache::clear()
{
    points.clear();
    paths.clear();
    verts.clear();
    draws.clear();
    for (float& b : bounds)
        b = 0.0f;
}

namespace {

// Works on a borrowed cache in two passes: the commands first append raw points and sub-paths,
// then each sub-path is closed, turned and measured. The second pass has to wait, since a close or
// winding command comes after the points it applies to.
class Flattener {
public:
    Flattener(VgPathCache& cache, float tess_tol, float dist_tol)
        : cache_(cache), dist_tol_(dist_tol), tess_tol_(tess_tol)
    {
    }

    void run(const std::vector<float>& commands)
    {
        cache_.clear();
        size_t i = 0;
        while (i < commands.size()) {
            const int command = static_cast<int>(commands[i]);
            const float* v = commands.data() + i + 1;
            // Steps past the command before running it, so its length can be checked first. A
            // curve at index 3 takes 1 + 2 * 3 = 7 floats and leaves i at 10.
            i += 1 + 2 * vg_command_points(command) + (command == VG_WINDING ? 1 : 0);
            // A command cut short at the end of the buffer is dropped, so run_command never reads
            // beyond it.
            if (i > commands.size())
                break;
            run_command(command, v);
        }
        for (VgPath& path : cache_.paths)
            finish(path);
        measure_bounds();
    }

private:
    void run_command(int command, const float* v)
    {
        switch (command) {
        case VG_MOVETO:
            // The new sub-path starts at the present end of the shared point array. Points are
            // only ever appended to the last sub-path, which keeps each range contiguous.
            cache_.paths.push_back(VgPath{static_cast<int>(cache_.points.size()), 0, false, 0, NVG_SOLID,
                                          false, 0, 0, 0, 0});
            add_point(v[0], v[1], VG_PT_CORNER);
            break;
        case VG_LINETO:
            add_point(v[0], v[1], VG_PT_CORNER);
            break;
        case VG_BEZIERTO:
            // A curve takes its start from the last point, so one with no point before it is
            // skipped.
            if (has_point())
                add_bezier(v);
            break;
        case VG_CLOSE:
            if (!cache_.paths.empty())
                cache_.paths.back().closed = true;
            break;
        case VG_WINDING:
            // Any value other than NVG_HOLE counts as solid.
            if (!cache_.paths.empty())
                cache_.paths.back().winding = static_cast<int>(v[0]) == NVG_HOLE ? NVG_HOLE : NVG_SOLID;
            break;
        default:
            break;
        }
    }

    bool has_point() const { return !cache_.paths.empty() && cache_.paths.back().count > 0; }

    static bool near(float ax, float ay, float bx, float by, float tol)
    {
        const float dx = bx - ax;
        const float dy = by - ay;
        return dx * dx + dy * dy < tol * tol;
    }

    void add_point(float x, float y, unsigned char flags)
    {
        // A line with no sub-path to continue starts one where it ends.
        if (cache_.paths.empty())
            cache_.paths.push_back(VgPath{static_cast<int>(cache_.points.size()), 0, false, 0, NVG_SOLID,
                                          false, 0, 0, 0, 0});
        VgPath& path = cache_.paths.back();
        if (path.count > 0) {
            VgPoint& last = cache_.points.back();
            // Merging looks only at the last point of the same sub-path. The flags are or-ed in,
            // so a corner that lands on a curve point stays a corner.
            if (near(last.x, last.y, x, y, dist_tol_)) {
                last.flags |= flags;
                return;
            }
        }
        cache_.points.push_back(VgPoint{x, y, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, flags});
        path.count++;
    }

    void add_bezier(const float* v)
    {
        const VgPoint& last = cache_.points.back();
        // The coordinates are passed by value, which matters because add_point can reallocate the
        // array that `last` refers to.
        subdivide(last.x, last.y, v[0], v[1], v[2], v[3], v[4], v[5], 0, VG_PT_CORNER);
    }

    static float distance_to_segment(float px, float py, float ax, float ay, float bx, float by)
    {
        const float dx = bx - ax;
        const float dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        // A chord of no length gives t = 0, so the distance is measured to its start point instead
        // of dividing by zero.
        float t = len2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
        t = std::min(1.0f, std::max(0.0f, t));
        const float ex = ax + dx * t - px;
        const float ey = ay + dy * t - py;
        return std::sqrt(ex * ex + ey * ey);
    }

    // The curve lies inside the hull of its control points, so once both inner points are
    // within the tolerance of the chord, so is every point of the curve.
    void subdivide(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   int level, unsigned char end_flags)
    {
        const float d2 = distance_to_segment(x2, y2, x1, y1, x4, y4);
        const float d3 = distance_to_segment(x3, y3, x1, y1, x4, y4);
        // The test is negated so that a NaN result from max ends the recursion too. With splits at
        // levels 0 to 9, a curve yields at most 1024 pieces.
        if (level >= MAX_TESSELLATION_LEVEL || !(std::max(d2, d3) > tess_tol_)) {
            add_point(x4, y4, end_flags);
            return;
        }
        // Halves the curve by repeated midpoints (de Casteljau). For x values 0, 0, 8, 8 the
        // halves are 0, 0, 2, 4 and 4, 6, 8, 8, meeting at 4 on the curve.
        const float x12 = (x1 + x2) * 0.5f, y12 = (y1 + y2) * 0.5f;
        const float x23 = (x2 + x3) * 0.5f, y23 = (y2 + y3) * 0.5f;
        const float x34 = (x3 + x4) * 0.5f, y34 = (y3 + y4) * 0.5f;
        const float x123 = (x12 + x23) * 0.5f, y123 = (y12 + y23) * 0.5f;
        const float x234 = (x23 + x34) * 0.5f, y234 = (y23 + y34) * 0.5f;
        const float x1234 = (x123 + x234) * 0.5f, y1234 = (y123 + y234) * 0.5f;
        // The first half goes first to keep the points in path order. Its end is inside the curve
        // and gets no flag; only the true end inherits end_flags.
        subdivide(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1, 0);
        subdivide(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1, end_flags);
    }

    // Twice the signed area: negative for a loop that runs counter-clockwise on screen.
    float twice_area(const VgPath& path) const
    {
        // Shoelace sum, with y pointing down: (0,0), (1,0), (1,1), (0,1) runs clockwise on screen
        // and gives +2.
        float area = 0.0f;
        const VgPoint* pts = &cache_.points[path.first];
        for (int i = 0; i < path.count; ++i) {
            const VgPoint& a = pts[i];
            const VgPoint& b = pts[(i + 1) % path.count];
            area += a.x * b.y - b.x * a.y;
        }
        return area;
    }

    // Expects at least one point, which holds because every sub-path is created just before a
    // point is added to it.
    void finish(VgPath& path)
    {
        VgPoint* pts = &cache_.points[path.first];
        const VgPoint& last = pts[path.count - 1];
        // An end point that meets the start is dropped and the path marked closed, otherwise the
        // closing segment would have next to no length.
        if (path.count > 1 && near(pts[0].x, pts[0].y, last.x, last.y, dist_tol_)) {
            path.count--;
            path.closed = true;
        }
        if (path.count > 2) {
            const float area = twice_area(path);
            const bool solid = path.winding == NVG_SOLID;
            // Only loops running against their winding are reversed; a zero area leaves the order
            // alone. This must come before measure_segments, whose directions depend on the order.
            if ((solid && area > 0.0f) || (!solid && area < 0.0f))
                std::reverse(pts, pts + path.count);
        }
        measure_segments(path);
    }

    void measure_segments(const VgPath& path)
    {
        VgPoint* pts = &cache_.points[path.first];
        for (int i = 0; i < path.count; ++i) {
            VgPoint& p = pts[i];
            // The last point wraps round to the first, on open paths too. A lone point is its own
            // neighbour and gets length 0.
            const VgPoint& next = pts[(i + 1) % path.count];
            p.dx = next.x - p.x;
            p.dy = next.y - p.y;
            p.len = std::sqrt(p.dx * p.dx + p.dy * p.dy);
            if (p.len > 0.0f) {
                p.dx /= p.len;
                p.dy /= p.len;
            }
        }
    }

    void measure_bounds()
    {
        if (cache_.points.empty())
            return;
        float* b = cache_.bounds;
        // Starts from a real point, since starting from zero would stretch the box to the origin.
        b[0] = b[2] = cache_.points[0].x;
        b[1] = b[3] = cache_.points[0].y;
        for (const VgPoint& p : cache_.points) {
            b[0] = std::min(b[0], p.x);
            b[1] = std::min(b[1], p.y);
            b[2] = std::max(b[2], p.x);
            b[3] = std::max(b[3], p.y);
        }
    }

    VgPathCache& cache_;
    float dist_tol_;
    float tess_tol_;
};

}  // namespace

void vg_flatten_commands(const std::vector<float>& commands, float tess_tol, float dist_tol,
                         VgPathCache& cache)
{
    Flattener(cache, tess_tol, dist_tol).run(commands);
}

}  // namespace vyk
