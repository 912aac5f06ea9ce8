// Joins and strokes of flattened paths. A stroke is one triangle strip per path: a pair of
// vertices (left side u = 0, right side u = 1) at each corner, caps at the ends of open paths,
// extra pairs where a join is beveled or rounded. The strip is half width w to each side, and
// with antialiasing w already includes half the fringe, so the back end's coverage ramp (from
// the edge inwards over one fringe width) is centred on the stroke's true edge.
#include "core/gui/vg/vg_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/base/math_constants.h"
#include "core/gui/vg/vg.h"

namespace vyk {

namespace {

// Beyond this the extrusion of a nearly reversing curve point would shoot far off the path.
const float MAX_EXTRUSION_SCALE = 600.0f;

struct Vec2 {
    float x, y;
};

Vec2 left_normal(const VgPoint& p) { return {p.dy, -p.dx}; }

Vec2 unit_direction(const VgPoint& from, const VgPoint& to)
{
    float dx = to.x - from.x, dy = to.y - from.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > 1e-6f) {
        dx /= len;
        dy /= len;
    }
    return {dx, dy};
}

// Past this many chords a half circle gains nothing visible; a tiny tolerance (a huge pixel
// ratio) would otherwise ask for thousands.
const int MAX_HALF_TURN_CHORDS = 256;

// Chords of an arc of a round cap or join, each within tol of the arc.
int curve_divisions(float radius, float arc, float tol)
{
    const float step = std::acos(radius / (radius + tol)) * 2.0f;
    // A tolerance lost against the radius in float precision asks for the finest division.
    if (!(step > 0.0f))
        return MAX_HALF_TURN_CHORDS;
    return std::clamp(static_cast<int>(std::ceil(arc / step)), 2, MAX_HALF_TURN_CHORDS);
}

// True when the inner offset corner would lie past the end of the shorter of its two segments
// (the inner sides then overlap and their miter point is meaningless). cos2 is the squared
// cosine of half the turn: the inner corner sits w * tan(turn / 2) along each segment.
bool inner_sides_overlap(float cos2, float w, float shorter_len)
{
    return w * w * (1.0f - cos2) > shorter_len * shorter_len * cos2;
}

void join_point(VgPoint& p0, VgPoint& p1, float w, int line_join, float miter_limit)
{
    const Vec2 dl0 = left_normal(p0), dl1 = left_normal(p1);
    p1.dmx = (dl0.x + dl1.x) * 0.5f;
    p1.dmy = (dl0.y + dl1.y) * 0.5f;
    const float cos2 = p1.dmx * p1.dmx + p1.dmy * p1.dmy;
    if (cos2 > 1e-6f) {
        const float scale = std::min(1.0f / cos2, MAX_EXTRUSION_SCALE);
        p1.dmx *= scale;
        p1.dmy *= scale;
    }

    p1.flags &= VG_PT_CORNER;
    if (p1.dx * p0.dy - p0.dx * p1.dy > 0.0f)
        p1.flags |= VG_PT_LEFT;
    if (inner_sides_overlap(cos2, w, std::min(p0.len, p1.len)))
        p1.flags |= VG_PR_INNERBEVEL;
    // The miter's length over the stroke's width is 1 / cos(turn / 2).
    const bool past_limit = cos2 * miter_limit * miter_limit < 1.0f;
    if ((p1.flags & VG_PT_CORNER) &&
        (line_join == NVG_BEVEL || line_join == NVG_ROUND || past_limit))
        p1.flags |= VG_PT_BEVEL;
}

// ---- strip writing ----

class StripWriter {
public:
    StripWriter(std::vector<VgVertex>& out, float w, float fringe, int half_turn_chords)
        : out_(out), w_(w), fringe_(fringe), half_turn_chords_(half_turn_chords)
    {
    }

    void put(float x, float y, float u, float v) { out_.push_back({x, y, u, v}); }

    // A pair across the strip at p, sides at p +- n * w.
    void pair(float px, float py, Vec2 n, float v = 1.0f)
    {
        put(px + n.x * w_, py + n.y * w_, 0.0f, v);
        put(px - n.x * w_, py - n.y * w_, 1.0f, v);
    }

    // Butt (extend 0) or square (extend = the stroke's half width) end at p; d is the stroke's
    // direction there and outward is -1 at the start, +1 at the end. With a fringe the end's
    // edge gets a ramp of that length centred on it, v going to 0 outside.
    void flat_cap(const VgPoint& p, Vec2 d, float extend, float outward)
    {
        const Vec2 n{d.y, -d.x};
        const float ox = d.x * outward, oy = d.y * outward;
        const float ex = p.x + ox * extend, ey = p.y + oy * extend;
        const float half = fringe_ * 0.5f;
        if (fringe_ > 0.0f && outward < 0.0f)
            pair(ex + ox * half, ey + oy * half, n, 0.0f);
        pair(ex - ox * half, ey - oy * half, n);
        if (fringe_ > 0.0f && outward > 0.0f)
            pair(ex + ox * half, ey + oy * half, n, 0.0f);
    }

    // A half disc around p on the outward side, fanned from p (u = 0.5, full coverage) to the
    // rim (u = 0); the body's pair at p follows a start cap and precedes an end cap.
    void round_cap(const VgPoint& p, Vec2 d, float outward)
    {
        const Vec2 n{d.y, -d.x};
        if (outward > 0.0f)
            pair(p.x, p.y, n);
        for (int i = 0; i <= half_turn_chords_; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(half_turn_chords_) * PI;
            // From the right side round the back to the left at the start; left to right past
            // the front at the end, so the strip runs on without a crossing.
            const float across = std::cos(a) * w_ * outward;
            const float along = std::sin(a) * w_ * outward;
            put(p.x + n.x * across + d.x * along, p.y + n.y * across + d.y * along, 0.0f, 1.0f);
            put(p.x, p.y, 0.5f, 1.0f);
        }
        if (outward < 0.0f)
            pair(p.x, p.y, n);
    }

    // Miter, bevel or inner bevel at p1 (incoming segment from p0): the left side's two points
    // (end of the incoming, start of the outgoing segment) and the right side's, each either
    // the shared extrusion point or the two segments' own offset corners.
    void beveled_join(const VgPoint& p0, const VgPoint& p1)
    {
        const bool left_turn = p1.flags & VG_PT_LEFT;
        const bool split_inner = p1.flags & VG_PR_INNERBEVEL;
        const bool split_outer = p1.flags & VG_PT_BEVEL;
        const bool split_left = left_turn ? split_inner : split_outer;
        const bool split_right = left_turn ? split_outer : split_inner;
        const Vec2 dl0 = left_normal(p0), dl1 = left_normal(p1), dm{p1.dmx, p1.dmy};
        if (!split_left && !split_right) {
            side_pair(p1, dm, dm);
            return;
        }
        side_pair(p1, split_left ? dl0 : dm, split_right ? dl0 : dm);
        side_pair(p1, split_left ? dl1 : dm, split_right ? dl1 : dm);
    }

    // A round join at p1: the outer side swept on an arc fanned from p1.
    void round_join(const VgPoint& p0, const VgPoint& p1)
    {
        const bool left_turn = p1.flags & VG_PT_LEFT;
        const Vec2 dl0 = left_normal(p0), dl1 = left_normal(p1), dm{p1.dmx, p1.dmy};
        const Vec2 inner0 = (p1.flags & VG_PR_INNERBEVEL) ? dl0 : dm;
        const Vec2 inner1 = (p1.flags & VG_PR_INNERBEVEL) ? dl1 : dm;
        // The outer side is the right one on a left turn: its normals are the negated ones.
        const float s = left_turn ? -1.0f : 1.0f;
        float a0 = std::atan2(dl0.y * s, dl0.x * s);
        float a1 = std::atan2(dl1.y * s, dl1.x * s);
        if (left_turn && a1 > a0)
            a1 -= 2.0f * PI;
        if (!left_turn && a1 < a0)
            a1 += 2.0f * PI;
        const float turn = std::fabs(a1 - a0) / PI;
        const int n = std::clamp(static_cast<int>(std::ceil(turn * half_turn_chords_)), 1,
                                 half_turn_chords_);

        if (left_turn)
            side_pair(p1, inner0, dl0);
        else
            side_pair(p1, dl0, inner0);
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
            const float rx = p1.x + std::cos(a) * w_, ry = p1.y + std::sin(a) * w_;
            if (left_turn) {
                put(p1.x, p1.y, 0.5f, 1.0f);
                put(rx, ry, 1.0f, 1.0f);
            } else {
                put(rx, ry, 0.0f, 1.0f);
                put(p1.x, p1.y, 0.5f, 1.0f);
            }
        }
        if (left_turn)
            side_pair(p1, inner1, dl1);
        else
            side_pair(p1, dl1, inner1);
    }

private:
    // The left side at p + left * w, the right side at p - right * w.
    void side_pair(const VgPoint& p, Vec2 left, Vec2 right)
    {
        put(p.x + left.x * w_, p.y + left.y * w_, 0.0f, 1.0f);
        put(p.x - right.x * w_, p.y - right.y * w_, 1.0f, 1.0f);
    }

    std::vector<VgVertex>& out_;
    float w_;
    float fringe_;
    int half_turn_chords_;
};

void write_join(StripWriter& strip, const VgPoint& p0, const VgPoint& p1, int line_join)
{
    if ((p1.flags & VG_PT_BEVEL) && line_join == NVG_ROUND)
        strip.round_join(p0, p1);
    else
        strip.beveled_join(p0, p1);
}

void write_cap(StripWriter& strip, const VgPoint& p, Vec2 d, int line_cap, float half_width,
               float outward)
{
    if (line_cap == NVG_ROUND)
        strip.round_cap(p, d, outward);
    else
        strip.flat_cap(p, d, line_cap == NVG_SQUARE ? half_width : 0.0f, outward);
}

void write_closed_strip(StripWriter& strip, std::vector<VgVertex>& verts, const VgPoint* pts,
                        int count, int line_join)
{
    const size_t first = verts.size();
    for (int j = 0; j < count; ++j)
        write_join(strip, pts[(j + count - 1) % count], pts[j], line_join);
    // The loop closes on the first pair.
    const VgVertex a = verts[first], b = verts[first + 1];
    verts.push_back(a);
    verts.push_back(b);
}

void write_open_strip(StripWriter& strip, const VgPoint* pts, int count, int line_cap,
                      int line_join, float half_width)
{
    write_cap(strip, pts[0], unit_direction(pts[0], pts[1]), line_cap, half_width, -1.0f);
    for (int j = 1; j < count - 1; ++j)
        write_join(strip, pts[j - 1], pts[j], line_join);
    write_cap(strip, pts[count - 1], unit_direction(pts[count - 2], pts[count - 1]), line_cap,
              half_width, 1.0f);
}

}  // namespace

void vg_calculate_joins(VgPathCache& cache, float w, int line_join, float miter_limit)
{
    for (VgPath& path : cache.paths) {
        path.nbevel = 0;
        path.convex = false;
        if (path.count < 2)
            continue;
        VgPoint* pts = &cache.points[path.first];
        int nleft = 0;
        for (int j = 0; j < path.count; ++j) {
            VgPoint& p1 = pts[j];
            join_point(pts[(j + path.count - 1) % path.count], p1, w, line_join, miter_limit);
            if (p1.flags & VG_PT_LEFT)
                ++nleft;
            if (p1.flags & (VG_PT_BEVEL | VG_PR_INNERBEVEL))
                ++path.nbevel;
        }
        path.convex = nleft == path.count;
    }
}

bool vg_expand_stroke(VgPathCache& cache, float w, float fringe, int line_cap, int line_join,
                      float miter_limit, float tess_tol)
{
    cache.verts.clear();
    cache.draws.clear();
    vg_calculate_joins(cache, w, line_join, miter_limit);

    const int half_turn_chords = curve_divisions(w, PI, tess_tol);
    // The half width as drawn: w less the half fringe it was widened by.
    const float half_width = w - fringe * 0.5f;
    StripWriter strip(cache.verts, w, fringe, half_turn_chords);
    for (VgPath& path : cache.paths) {
        path.fill_first = path.fill_count = 0;
        path.stroke_first = static_cast<int>(cache.verts.size());
        if (path.count >= 2) {
            const VgPoint* pts = &cache.points[path.first];
            if (path.closed)
                write_closed_strip(strip, cache.verts, pts, path.count, line_join);
            else
                write_open_strip(strip, pts, path.count, line_cap, line_join, half_width);
        }
        path.stroke_count = static_cast<int>(cache.verts.size()) - path.stroke_first;
    }

    // Pointers are taken once every vertex is in place: the vector no longer moves.
    for (const VgPath& path : cache.paths) {
        const VgVertex* stroke = path.stroke_count > 0 ? &cache.verts[path.stroke_first] : nullptr;
        cache.draws.push_back({nullptr, 0, stroke, path.stroke_count, path.convex});
    }
    return !cache.verts.empty();
}

}  // namespace vyk
