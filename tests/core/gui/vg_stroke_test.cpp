// Joins and stroke strips built from flattened paths laid out by hand: the flags and extrusion
// at corners, where caps end, which joins reach the outer corner, and that every strip is one
// connected band with the coverage coordinates the back end reads; then the stroke calls as a
// recording back end sees them. Screen space: y grows down.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/gui/vg/vg.h"
#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_geometry.h"
#include "core/gui/vg/vg_transform.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace {

using vyk::VgPathCache;
using vyk::VgPoint;
using vyk::VgVertex;

using Polyline = std::vector<std::pair<float, float>>;

const float TESS_TOL = 0.25f;

// The cache flattening would leave: directions and lengths to the next point (wrapping), every
// point a corner.
void add_path(VgPathCache& cache, const Polyline& line, bool closed)
{
    vyk::VgPath path{};
    path.first = static_cast<int>(cache.points.size());
    path.count = static_cast<int>(line.size());
    path.closed = closed;
    path.winding = vyk::NVG_SOLID;
    for (size_t i = 0; i < line.size(); ++i) {
        const auto& a = line[i];
        const auto& b = line[(i + 1) % line.size()];
        float dx = b.first - a.first, dy = b.second - a.second;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len > 0) {
            dx /= len;
            dy /= len;
        }
        cache.points.push_back({a.first, a.second, dx, dy, len, 0, 0, vyk::VG_PT_CORNER});
    }
    cache.paths.push_back(path);
}

VgPathCache cache_of(const Polyline& line, bool closed)
{
    VgPathCache cache;
    add_path(cache, line, closed);
    return cache;
}

VgPathCache stroked(const Polyline& line, bool closed, float w, float fringe, int cap, int join,
                    float miter_limit = 10.0f)
{
    VgPathCache cache = cache_of(line, closed);
    EXPECT_TRUE(vyk::vg_expand_stroke(cache, w, fringe, cap, join, miter_limit, TESS_TOL));
    return cache;
}

float cross(const VgVertex& a, const VgVertex& b, float x, float y)
{
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

bool in_triangle(const VgVertex& a, const VgVertex& b, const VgVertex& c, float x, float y)
{
    const float d0 = cross(a, b, x, y), d1 = cross(b, c, x, y), d2 = cross(c, a, x, y);
    const bool has_neg = d0 < 0 || d1 < 0 || d2 < 0;
    const bool has_pos = d0 > 0 || d1 > 0 || d2 > 0;
    return !(has_neg && has_pos) && cross(a, b, c.x, c.y) != 0.0f;
}

// Whether (x, y) lies in any triangle of the cache's stroke strips.
bool covered(const VgPathCache& cache, float x, float y)
{
    for (const vyk::VgPathDraw& draw : cache.draws)
        for (int i = 2; i < draw.stroke_count; ++i)
            if (in_triangle(draw.stroke[i - 2], draw.stroke[i - 1], draw.stroke[i], x, y))
                return true;
    return false;
}

struct Extent {
    float min_x, min_y, max_x, max_y;
};

Extent extent_of(const VgPathCache& cache)
{
    Extent e{1e9f, 1e9f, -1e9f, -1e9f};
    for (const VgVertex& v : cache.verts) {
        e.min_x = std::fmin(e.min_x, v.x);
        e.min_y = std::fmin(e.min_y, v.y);
        e.max_x = std::fmax(e.max_x, v.x);
        e.max_y = std::fmax(e.max_y, v.y);
    }
    return e;
}

// ---- joins ----

struct JoinCase {
    const char* name;
    Polyline line;
    int join;
    float miter_limit;
    unsigned char corner_flags;  // of the middle point
};

// Right (10, 10) -> (30, 10), then up or down: up is a left turn on screen.
const Polyline LEFT_ANGLE{{10, 10}, {30, 10}, {30, -10}};
const Polyline RIGHT_ANGLE{{10, 10}, {30, 10}, {30, 30}};
// Back at 10 degrees to the incoming segment.
const Polyline SHARP_RIGHT{{0, 0},
                           {100, 0},
                           {100 - 100 * std::cos(0.1745329f), 100 * std::sin(0.1745329f)}};

TEST(VgJoins, CornerFlagsFollowTurnJoinAndMiterLimit)
{
    const JoinCase cases[] = {
        {"left turn miter", LEFT_ANGLE, vyk::NVG_MITER, 10, vyk::VG_PT_LEFT},
        {"right turn miter", RIGHT_ANGLE, vyk::NVG_MITER, 10, 0},
        {"bevel join", RIGHT_ANGLE, vyk::NVG_BEVEL, 10, vyk::VG_PT_BEVEL},
        {"round join bevels", LEFT_ANGLE, vyk::NVG_ROUND, 10, vyk::VG_PT_LEFT | vyk::VG_PT_BEVEL},
        {"right angle just within limit 1.5", RIGHT_ANGLE, vyk::NVG_MITER, 1.5f, 0},
        {"right angle past limit 1.4", RIGHT_ANGLE, vyk::NVG_MITER, 1.4f, vyk::VG_PT_BEVEL},
        {"10 degrees past limit 10", SHARP_RIGHT, vyk::NVG_MITER, 10, vyk::VG_PT_BEVEL},
        {"10 degrees within limit 12", SHARP_RIGHT, vyk::NVG_MITER, 12, 0},
    };
    for (const JoinCase& c : cases) {
        VgPathCache cache = cache_of(c.line, false);
        vyk::vg_calculate_joins(cache, 4, c.join, c.miter_limit);
        EXPECT_EQ(cache.points[1].flags, vyk::VG_PT_CORNER | c.corner_flags) << c.name;
    }
}

TEST(VgJoins, ExtrusionReachesTheOffsetCornerOnTheLeft)
{
    // Offsetting both segments by w to their left meets at p + dm * w.
    const struct {
        Polyline line;
        float dmx, dmy;
    } cases[] = {
        {RIGHT_ANGLE, 1, -1},  // left of "right" is up, left of "down" is right
        {LEFT_ANGLE, -1, -1},
        {{{0, 0}, {10, 0}, {20, 0}}, 0, -1},
    };
    for (const auto& c : cases) {
        VgPathCache cache = cache_of(c.line, false);
        vyk::vg_calculate_joins(cache, 3, vyk::NVG_MITER, 10);
        EXPECT_NEAR(cache.points[1].dmx, c.dmx, 1e-5f);
        EXPECT_NEAR(cache.points[1].dmy, c.dmy, 1e-5f);
    }
}

TEST(VgJoins, ShortSegmentsUnderAWideStrokeMarkAnInnerBevel)
{
    const Polyline line{{0, 0}, {3, 0}, {3, 3}};
    VgPathCache cache = cache_of(line, false);
    vyk::vg_calculate_joins(cache, 1, vyk::NVG_MITER, 10);
    EXPECT_FALSE(cache.points[1].flags & vyk::VG_PR_INNERBEVEL);
    vyk::vg_calculate_joins(cache, 4, vyk::NVG_MITER, 10);
    EXPECT_TRUE(cache.points[1].flags & vyk::VG_PR_INNERBEVEL);
}

TEST(VgJoins, ConvexityAndBevelCountPerPath)
{
    VgPathCache cache;
    // Counter-clockwise on screen (down, right, up, left): every turn a left one.
    add_path(cache, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    // The same square with a notch pushed into its top edge.
    add_path(cache, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}}, true);
    vyk::vg_calculate_joins(cache, 1, vyk::NVG_BEVEL, 10);
    EXPECT_TRUE(cache.paths[0].convex);
    EXPECT_FALSE(cache.paths[1].convex);
    EXPECT_EQ(cache.paths[0].nbevel, 4);
    EXPECT_EQ(cache.paths[1].nbevel, 5);

    vyk::vg_calculate_joins(cache, 1, vyk::NVG_MITER, 10);
    EXPECT_EQ(cache.paths[0].nbevel, 0);
}

// ---- caps ----

TEST(VgStroke, CapsEndWhereTheirKindSays)
{
    // A line from x 10 to 50 at y 20, half width 4: square and round caps reach 4 further (a
    // round cap's chords within the tolerance of its arc).
    const struct {
        int cap;
        float fringe;
        float min_x, max_x;
    } cases[] = {
        {vyk::NVG_BUTT, 0, 10, 50},
        {vyk::NVG_SQUARE, 0, 6, 54},
        {vyk::NVG_ROUND, 0, 6, 54},
        // With a fringe the strip is widened by half of it, the ramp centred on the true end.
        {vyk::NVG_BUTT, 1, 9.5f, 50.5f},
        {vyk::NVG_SQUARE, 1, 5.5f, 54.5f},
        {vyk::NVG_ROUND, 1, 5.5f, 54.5f},
    };
    for (const auto& c : cases) {
        const float w = 4 + c.fringe / 2;
        const float tol = c.cap == vyk::NVG_ROUND ? TESS_TOL : 1e-4f;
        VgPathCache cache =
            stroked({{10, 20}, {50, 20}}, false, w, c.fringe, c.cap, vyk::NVG_MITER);
        const Extent e = extent_of(cache);
        EXPECT_NEAR(e.min_x, c.min_x, tol) << "cap " << c.cap << " fringe " << c.fringe;
        EXPECT_NEAR(e.max_x, c.max_x, tol) << "cap " << c.cap << " fringe " << c.fringe;
        EXPECT_NEAR(e.min_y, 20 - w, 1e-4f);
        EXPECT_NEAR(e.max_y, 20 + w, 1e-4f);
    }
}

TEST(VgStroke, FlatCapFringeFadesOutPastTheEnd)
{
    VgPathCache cache =
        stroked({{10, 20}, {50, 20}}, false, 4.5f, 1, vyk::NVG_BUTT, vyk::NVG_MITER);
    ASSERT_EQ(cache.verts.size(), 8u);
    for (const VgVertex& v : cache.verts) {
        const bool beyond = v.x < 10 || v.x > 50;
        EXPECT_EQ(v.v, beyond ? 0.0f : 1.0f) << v.x;
    }
}

TEST(VgStroke, RoundCapIsAHalfDiscOfTheHalfWidth)
{
    VgPathCache cache = stroked({{10, 20}, {50, 20}}, false, 4, 0, vyk::NVG_ROUND, vyk::NVG_MITER);
    for (const VgVertex& v : cache.verts) {
        if (v.x < 10 || v.x > 50) {
            const float cx = v.x < 10 ? 10.0f : 50.0f;
            EXPECT_NEAR(std::hypot(v.x - cx, v.y - 20), 4, 1e-4f);
            EXPECT_EQ(v.u, 0.0f);
        }
    }
    EXPECT_TRUE(covered(cache, 7, 20));
    EXPECT_TRUE(covered(cache, 53, 21));
    EXPECT_FALSE(covered(cache, 6.6f, 17));  // beyond the disc, inside a square cap
}

// ---- joins in strips ----

TEST(VgStroke, OnlyAMiterReachesTheOuterCornerOfARightAngle)
{
    // Right then down: the outer corner of the offset sides is at (34, 6).
    const struct {
        int join;
        bool at_0_9w, at_1_3w;  // along the outer diagonal, in units of w
    } cases[] = {
        {vyk::NVG_MITER, true, true},
        {vyk::NVG_ROUND, true, false},
        {vyk::NVG_BEVEL, false, false},
    };
    const float diag = std::sqrt(0.5f);
    for (const auto& c : cases) {
        VgPathCache cache = stroked(RIGHT_ANGLE, false, 4, 0, vyk::NVG_BUTT, c.join);
        EXPECT_EQ(covered(cache, 30 + 3.6f * diag, 10 - 3.6f * diag), c.at_0_9w) << c.join;
        EXPECT_EQ(covered(cache, 30 + 5.2f * diag, 10 - 5.2f * diag), c.at_1_3w) << c.join;
        bool has_corner = false;
        for (const VgVertex& v : cache.verts)
            has_corner |= std::fabs(v.x - 34) < 1e-4f && std::fabs(v.y - 6) < 1e-4f;
        EXPECT_EQ(has_corner, c.join == vyk::NVG_MITER) << c.join;
    }
}

TEST(VgStroke, TenDegreeMiterFallsBackToBevelPastTheLimit)
{
    // The sharp corner points along +x; its miter would reach 11.5 w past it.
    for (const float limit : {10.0f, 12.0f}) {
        VgPathCache cache = stroked(SHARP_RIGHT, false, 2, 0, vyk::NVG_BUTT, vyk::NVG_MITER, limit);
        float reach = 0;
        for (const VgVertex& v : cache.verts)
            reach = std::fmax(reach, v.x - 100);
        if (limit == 10.0f) {
            EXPECT_LT(reach, 2.01f);
        } else {
            EXPECT_GT(reach, 2 * 11);
        }
    }
}

// Points along the centre line of every segment and at every corner lie in the strip.
void expect_centre_line_covered(const VgPathCache& cache, const Polyline& line, bool closed)
{
    const size_t n = closed ? line.size() : line.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = line[i];
        const auto& b = line[(i + 1) % line.size()];
        for (int k = 0; k <= 8; ++k) {
            const float t = k / 8.0f;
            const float x = a.first + (b.first - a.first) * t;
            const float y = a.second + (b.second - a.second) * t;
            EXPECT_TRUE(covered(cache, x + 0.01f, y + 0.013f)) << x << ", " << y;
        }
    }
}

TEST(VgStroke, StripsCoverTheWholeCentreLineForEveryJoinAndCap)
{
    const Polyline zigzag{{5, 5}, {25, 5}, {25, 25}, {45, 10}, {47, 12}, {60, 12}};
    const Polyline square{{10, 10}, {10, 40}, {40, 40}, {40, 10}};
    for (const int join : {vyk::NVG_MITER, vyk::NVG_ROUND, vyk::NVG_BEVEL}) {
        for (const int cap : {vyk::NVG_BUTT, vyk::NVG_ROUND, vyk::NVG_SQUARE}) {
            SCOPED_TRACE(testing::Message() << "join " << join << " cap " << cap);
            expect_centre_line_covered(stroked(zigzag, false, 3, 1, cap, join), zigzag, false);
        }
        SCOPED_TRACE(testing::Message() << "closed, join " << join);
        expect_centre_line_covered(stroked(square, true, 3, 0, vyk::NVG_BUTT, join), square, true);
    }
}

// Distance from (x, y) to the segment a-b.
float segment_distance(std::pair<float, float> a, std::pair<float, float> b, float x, float y)
{
    const float dx = b.first - a.first, dy = b.second - a.second;
    float t = ((x - a.first) * dx + (y - a.second) * dy) / (dx * dx + dy * dy);
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return std::hypot(x - (a.first + dx * t), y - (a.second + dy * t));
}

TEST(VgStroke, AShortSegmentAfterASharpTurnKeepsTheInnerSideWithinTheStroke)
{
    // A turn of some 160 degrees onto a segment shorter than the inner corner's reach: the
    // inner sides' meeting point would lie far back along the first segment, and a strip
    // through it would cover ground no segment is near. Below the path and left of the corner
    // (away from the outer miter's wedge), every covered point lies within w of a segment.
    const Polyline line{{10, 30}, {40, 30}, {30, 33}};
    const float w = 4;
    const VgPathCache cache = stroked(line, false, w, 0, vyk::NVG_BUTT, vyk::NVG_MITER);
    int outside = 0;
    for (float y = 30; y < 45; y += 0.5f)
        for (float x = 0; x < 40; x += 0.5f)
            if (covered(cache, x + 0.01f, y + 0.013f) &&
                segment_distance(line[0], line[1], x, y) > w + 0.05f &&
                segment_distance(line[1], line[2], x, y) > w + 0.05f)
                ++outside;
    EXPECT_EQ(outside, 0);
}

TEST(VgStroke, StripTopologyOfOpenAndClosedPaths)
{
    const Polyline bend{{10, 10}, {30, 10}, {30, 30}};
    VgPathCache open = stroked(bend, false, 2, 0, vyk::NVG_BUTT, vyk::NVG_MITER);
    // A pair for each end and one for the mitered corner.
    ASSERT_EQ(open.verts.size(), 6u);
    for (size_t i = 0; i < open.verts.size(); ++i) {
        EXPECT_EQ(open.verts[i].u, i % 2 == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(open.verts[i].v, 1.0f);
    }

    const Polyline square{{10, 10}, {10, 40}, {40, 40}, {40, 10}};
    VgPathCache closed = stroked(square, true, 2, 0, vyk::NVG_SQUARE, vyk::NVG_MITER);
    // A pair per corner and the first pair again: the loop has no caps.
    ASSERT_EQ(closed.verts.size(), 10u);
    EXPECT_EQ(closed.verts[8].x, closed.verts[0].x);
    EXPECT_EQ(closed.verts[8].y, closed.verts[0].y);
    EXPECT_EQ(closed.verts[9].x, closed.verts[1].x);
    EXPECT_EQ(closed.verts[9].y, closed.verts[1].y);
    EXPECT_FALSE(covered(closed, 25, 25));  // the inside of the square stays open
    EXPECT_FALSE(covered(closed, 7, 7));    // no cap at the start corner
}

TEST(VgStroke, DrawsPointAtEachPathsStrip)
{
    VgPathCache cache;
    add_path(cache, {{0, 0}, {10, 0}}, false);
    add_path(cache, {{5, 5}}, false);  // a lone point gives no strip
    add_path(cache, {{0, 20}, {10, 20}, {10, 30}}, true);
    ASSERT_TRUE(vyk::vg_expand_stroke(cache, 1, 0, vyk::NVG_BUTT, vyk::NVG_BEVEL, 10, TESS_TOL));
    ASSERT_EQ(cache.draws.size(), 3u);
    int total = 0;
    for (size_t i = 0; i < cache.draws.size(); ++i) {
        const vyk::VgPathDraw& draw = cache.draws[i];
        EXPECT_EQ(draw.fill_count, 0);
        EXPECT_EQ(draw.stroke_count, cache.paths[i].stroke_count);
        if (draw.stroke_count > 0) {
            EXPECT_EQ(draw.stroke, &cache.verts[cache.paths[i].stroke_first]);
        }
        total += draw.stroke_count;
    }
    EXPECT_EQ(cache.draws[1].stroke_count, 0);
    EXPECT_EQ(total, static_cast<int>(cache.verts.size()));

    VgPathCache empty;
    EXPECT_FALSE(vyk::vg_expand_stroke(empty, 1, 0, vyk::NVG_BUTT, vyk::NVG_MITER, 10, TESS_TOL));
}

TEST(VgStroke, RoundPartsDivideFinerForLargerWidthsUpToABound)
{
    const Polyline line{{0, 0}, {100, 0}};
    VgPathCache thin = stroked(line, false, 2, 0, vyk::NVG_ROUND, vyk::NVG_MITER);
    VgPathCache thick = stroked(line, false, 40, 0, vyk::NVG_ROUND, vyk::NVG_MITER);
    EXPECT_GT(thick.verts.size(), thin.verts.size());
    // The start cap fans rim (u 0) and centre (u 0.5) in turn; each chord of its rim stays
    // within the tolerance of the arc.
    int chords = 0;
    for (size_t i = 0; i + 3 < thick.verts.size() && thick.verts[i + 3].u == 0.5f; i += 2) {
        const VgVertex& a = thick.verts[i];
        const VgVertex& b = thick.verts[i + 2];
        EXPECT_LE(40 - std::hypot((a.x + b.x) / 2, (a.y + b.y) / 2), TESS_TOL + 1e-3f);
        ++chords;
    }
    EXPECT_GT(chords, 8);

    // A tiny or vanishing tolerance (a huge pixel ratio) still gives caps of a few hundred
    // chords.
    for (const float tol : {1e-4f, 1e-9f}) {
        VgPathCache fine = cache_of(line, false);
        ASSERT_TRUE(vyk::vg_expand_stroke(fine, 40, 0, vyk::NVG_ROUND, vyk::NVG_ROUND, 10, tol));
        EXPECT_LT(fine.verts.size(), 2000u);
        EXPECT_GT(fine.verts.size(), thick.verts.size());
    }
}

// ---- the stroke calls ----

// The one stroke nvgStroke hands the back end for the current path.
const vgtest::RecordedCall* only_stroke(const vgtest::VgRecordingRenderer& recorder)
{
    if (recorder.calls.size() != 1 || recorder.calls[0].kind != vgtest::CallKind::STROKE) {
        ADD_FAILURE() << "expected one stroke, got " << recorder.calls.size() << " calls";
        return nullptr;
    }
    return &recorder.calls[0];
}

TEST(VgStrokeCalls, WidthFollowsTheTransformAndThinLinesTradeWidthForAlpha)
{
    const struct {
        int flags;
        float scale, width, alpha;
        float drawn_width, drawn_alpha, half_extent;  // half_extent: the strip's, across the line
    } cases[] = {
        {vyk::NVG_ANTIALIAS, 1, 4, 1, 4, 1, 2.5f},
        {0, 1, 4, 1, 4, 1, 2},
        {vyk::NVG_ANTIALIAS, 3, 2, 1, 6, 1, 3.5f},
        {vyk::NVG_ANTIALIAS, 1, 0.25f, 1, 1, 0.25f, 1},
        {0, 1, 0.25f, 0.5f, 1, 0.125f, 0.5f},
        {vyk::NVG_ANTIALIAS, 1, 500, 1, 200, 1, 100.5f},
        {vyk::NVG_ANTIALIAS, 1, -3, 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " scale " << c.scale << " width "
                                        << c.width << " alpha " << c.alpha);
        vgtest::RecordingContext rc(c.flags);
        vyk::NVGcontext* ctx = rc.ctx();
        vyk::nvgBeginFrame(ctx, 64, 64, 1);
        vyk::nvgScale(ctx, c.scale, c.scale);
        vyk::nvgGlobalAlpha(ctx, c.alpha);
        vyk::nvgStrokeWidth(ctx, c.width);
        vyk::nvgStrokeColor(ctx, vyk::nvgRGBAf(1, 1, 1, 1));
        vyk::nvgBeginPath(ctx);
        vyk::nvgMoveTo(ctx, 2 / c.scale, 20 / c.scale);
        vyk::nvgLineTo(ctx, 40 / c.scale, 20 / c.scale);
        vyk::nvgStroke(ctx);

        const vgtest::RecordedCall* call = only_stroke(rc.recorder());
        ASSERT_NE(call, nullptr);
        EXPECT_FLOAT_EQ(call->stroke_width, c.drawn_width);
        EXPECT_FLOAT_EQ(call->fringe, 1);
        EXPECT_NEAR(call->paint.innerColor.a, c.drawn_alpha, 1e-6f);
        EXPECT_NEAR(call->paint.outerColor.a, c.drawn_alpha, 1e-6f);
        ASSERT_EQ(call->paths.size(), 1u);
        float top = 1e9f, bottom = -1e9f;
        for (const VgVertex& v : call->paths[0].stroke) {
            top = std::fmin(top, v.y);
            bottom = std::fmax(bottom, v.y);
        }
        EXPECT_NEAR(20 - top, c.half_extent, 1e-4f);
        EXPECT_NEAR(bottom - 20, c.half_extent, 1e-4f);
    }
}

TEST(VgStrokeCalls, CapJoinAndLimitShapeTheStripAndTheyAreSavedWithTheState)
{
    vgtest::RecordingContext rc(0);
    vyk::NVGcontext* ctx = rc.ctx();
    vyk::nvgBeginFrame(ctx, 64, 64, 1);
    vyk::nvgSave(ctx);
    vyk::nvgStrokeWidth(ctx, 8);
    vyk::nvgLineCap(ctx, vyk::NVG_SQUARE);
    vyk::nvgLineJoin(ctx, vyk::NVG_BEVEL);
    vyk::nvgMiterLimit(ctx, 3);
    const vyk::VgState& state = vyk::vg_state(ctx);
    EXPECT_FLOAT_EQ(state.stroke_width, 8);
    EXPECT_EQ(state.line_cap, vyk::NVG_SQUARE);
    EXPECT_EQ(state.line_join, vyk::NVG_BEVEL);
    EXPECT_FLOAT_EQ(state.miter_limit, 3);

    // Right along y 20, then down along x 30: the square cap starts 4 before x 8 and the bevel
    // leaves no vertex on the outer corner (34, 16).
    vyk::nvgBeginPath(ctx);
    vyk::nvgMoveTo(ctx, 8, 20);
    vyk::nvgLineTo(ctx, 30, 20);
    vyk::nvgLineTo(ctx, 30, 50);
    vyk::nvgStroke(ctx);
    const vgtest::RecordedCall* call = only_stroke(rc.recorder());
    ASSERT_NE(call, nullptr);
    float left = 1e9f;
    bool corner_vertex = false;
    for (const VgVertex& v : call->paths.at(0).stroke) {
        left = std::fmin(left, v.x);
        corner_vertex |= std::fabs(v.x - 34) < 1e-3f && std::fabs(v.y - 16) < 1e-3f;
    }
    EXPECT_FLOAT_EQ(left, 4);
    EXPECT_FALSE(corner_vertex);

    vyk::nvgRestore(ctx);
    const vyk::VgState& restored = vyk::vg_state(ctx);
    EXPECT_FLOAT_EQ(restored.stroke_width, 1);
    EXPECT_EQ(restored.line_cap, vyk::NVG_BUTT);
    EXPECT_EQ(restored.line_join, vyk::NVG_MITER);
    EXPECT_FLOAT_EQ(restored.miter_limit, 10);
}

TEST(VgStrokeCalls, AStrokePaintIsCarriedIntoWindowSpaceByTheTransform)
{
    vgtest::RecordingContext rc;
    vyk::NVGcontext* ctx = rc.ctx();
    vyk::nvgBeginFrame(ctx, 64, 64, 1);
    vyk::nvgTranslate(ctx, 10, 20);
    vyk::nvgScale(ctx, 2, 2);
    vyk::NVGpaint paint = vyk::nvgRadialGradient(ctx, 5, 0, 1, 3, vyk::nvgRGBAf(1, 0, 0, 1),
                                                 vyk::nvgRGBAf(0, 0, 1, 1));
    vyk::nvgStrokePaint(ctx, paint);
    const vyk::NVGpaint& stored = vyk::vg_state(ctx).stroke;
    // The gradient's centre (5, 0) in the scaled and translated space is (20, 20) on screen.
    float x = 0, y = 0;
    vyk::vg_xform_point(&x, &y, stored.xform, 0, 0);
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, 20);
    EXPECT_FLOAT_EQ(stored.innerColor.r, 1);
    EXPECT_FLOAT_EQ(stored.outerColor.b, 1);

    vyk::nvgStrokeColor(ctx, vyk::nvgRGBA(0, 255, 0, 255));
    const vyk::NVGpaint& solid = vyk::vg_state(ctx).stroke;
    EXPECT_FLOAT_EQ(solid.xform[0], 1);
    EXPECT_FLOAT_EQ(solid.xform[4], 0);
    EXPECT_FLOAT_EQ(solid.innerColor.g, 1);
    EXPECT_FLOAT_EQ(solid.outerColor.g, 1);
}

TEST(VgStrokeCalls, AnEmptyPathOrANullContextStrokesNothing)
{
    vgtest::RecordingContext rc;
    vyk::NVGcontext* ctx = rc.ctx();
    vyk::nvgBeginFrame(ctx, 64, 64, 1);
    vyk::nvgBeginPath(ctx);
    vyk::nvgStroke(ctx);
    vyk::nvgMoveTo(ctx, 5, 5);
    vyk::nvgStroke(ctx);
    EXPECT_TRUE(rc.recorder().calls.empty());

    vyk::nvgStrokeColor(nullptr, vyk::nvgRGBA(1, 2, 3, 4));
    vyk::nvgStrokePaint(nullptr, vyk::NVGpaint{});
    vyk::nvgStrokeWidth(nullptr, 2);
    vyk::nvgLineCap(nullptr, vyk::NVG_ROUND);
    vyk::nvgLineJoin(nullptr, vyk::NVG_ROUND);
    vyk::nvgMiterLimit(nullptr, 2);
    vyk::nvgStroke(nullptr);
}

}  // namespace
