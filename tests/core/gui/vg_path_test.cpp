// Paths on the CPU: commands recorded through the transform, curves and arcs flattened within
// the tolerance, points merged, loops turned to their winding, directions and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/gui/vg/vg_context.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vg_path_test {

using namespace vyk;
using vgtest::RecordingContext;

namespace {

const float PI = 3.14159265f;

const VgPoint* path_points(NVGcontext* ctx, int path)
{
    return ctx->cache.points.data() + ctx->cache.paths[path].first;
}

// Twice the signed area of a flattened loop: negative when it runs counter-clockwise on screen.
float twice_area(NVGcontext* ctx, int path)
{
    const VgPoint* pts = path_points(ctx, path);
    const int n = ctx->cache.paths[path].count;
    float area = 0;
    for (int i = 0; i < n; ++i)
        area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    return area;
}

int count_commands(NVGcontext* ctx, int command)
{
    int count = 0;
    for (size_t i = 0; i < ctx->commands.size();) {
        const int c = static_cast<int>(ctx->commands[i]);
        count += c == command;
        i += 1 + (c == VG_BEZIERTO ? 6 : c == VG_CLOSE ? 0 : 2);
    }
    return count;
}

// The largest distance from the segments of a flattened loop to the circle they follow.
float worst_distance_from_circle(NVGcontext* ctx, float cx, float cy, float r)
{
    const VgPoint* pts = path_points(ctx, 0);
    const int n = ctx->cache.paths[0].count;
    const int segments = ctx->cache.paths[0].closed ? n : n - 1;
    float worst = 0;
    for (int i = 0; i < segments; ++i) {
        const VgPoint& a = pts[i];
        const VgPoint& b = pts[(i + 1) % n];
        // Points and segment middles: the chord strays farthest from the arc at its middle.
        for (float t : {0.0f, 0.5f}) {
            const float x = a.x + (b.x - a.x) * t - cx;
            const float y = a.y + (b.y - a.y) * t - cy;
            worst = std::max(worst, std::fabs(std::sqrt(x * x + y * y) - r));
        }
    }
    return worst;
}

class VgPaths : public ::testing::Test {
protected:
    void SetUp() override { nvgBeginFrame(ctx, 640, 480, 1); }
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
};

}  // namespace

TEST_F(VgPaths, CirclesStayWithinAQuarterPixelAfterTheTransformWithPointsAsTheSizeNeeds)
{
    const struct {
        float scale, r, ratio;
    } cases[] = {{1, 5, 1}, {20, 5, 1}, {1, 100, 4}};
    int previous_points = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " r " << c.r << " ratio " << c.ratio);
        nvgBeginFrame(ctx, 640, 480, c.ratio);
        nvgScale(ctx, c.scale, c.scale);
        nvgBeginPath(ctx);
        nvgCircle(ctx, 10, 10, c.r);
        vg_flatten_paths(ctx);
        const float screen_r = c.r * c.scale;
        // The cubic quarter circle itself strays 0.03 % of the radius from the true circle.
        EXPECT_LE(worst_distance_from_circle(ctx, 10 * c.scale, 10 * c.scale, screen_r),
                  0.25f / c.ratio + screen_r * 0.0003f);
        const int points = ctx->cache.paths[0].count;
        EXPECT_GE(points, 8);
        // A larger circle on screen takes more points: the division adapts to the tolerance.
        EXPECT_GT(points, previous_points);
        previous_points = points;
        EXPECT_TRUE(ctx->cache.paths[0].closed);
    }
}

TEST_F(VgPaths, ABezierIsFlattenedWithinTheToleranceOfItsOwnCurve)
{
    const float p[8] = {10, 300, 100, 10, 300, 500, 400, 50};
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, p[0], p[1]);
    nvgBezierTo(ctx, p[2], p[3], p[4], p[5], p[6], p[7]);
    vg_flatten_paths(ctx);
    const VgPoint* pts = path_points(ctx, 0);
    const int n = ctx->cache.paths[0].count;
    ASSERT_GT(n, 10);
    // Every point of the curve lies within a quarter pixel of the polyline.
    for (int k = 0; k <= 1000; ++k) {
        const float t = k / 1000.0f, u = 1 - t;
        const float x = u * u * u * p[0] + 3 * u * u * t * p[2] + 3 * u * t * t * p[4] + t * t * t * p[6];
        const float y = u * u * u * p[1] + 3 * u * u * t * p[3] + 3 * u * t * t * p[5] + t * t * t * p[7];
        float best = 1e9f;
        for (int i = 0; i + 1 < n; ++i) {
            const float dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
            const float len2 = dx * dx + dy * dy;
            float s = len2 > 0 ? ((x - pts[i].x) * dx + (y - pts[i].y) * dy) / len2 : 0;
            s = std::min(1.0f, std::max(0.0f, s));
            best = std::min(best, std::hypot(pts[i].x + dx * s - x, pts[i].y + dy * s - y));
        }
        ASSERT_LE(best, 0.25f) << "t " << t;
    }
    EXPECT_FLOAT_EQ(pts[n - 1].x, p[6]);
    EXPECT_FLOAT_EQ(pts[n - 1].y, p[7]);
}

TEST_F(VgPaths, ArcsSweepTheirDirectionInPiecesOfAtMostAQuarterTurn)
{
    const struct {
        float a0, a1;
        int dir;
        int pieces;
        float mid_angle;  // an angle the arc passes through
    } cases[] = {
        {0, PI / 2, NVG_CW, 1, PI / 4},
        {0, PI / 2, NVG_CCW, 3, PI},  // backward the long way round
        {0, PI * 100 / 180, NVG_CW, 2, PI / 4},
        {0, 3 * PI, NVG_CW, 4, 1.5f * PI},  // more than a turn: the whole circle once
        {PI / 2, 0, NVG_CW, 3, PI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a0 << " to " << c.a1 << " dir " << c.dir);
        nvgBeginPath(ctx);
        nvgArc(ctx, 100, 100, 50, c.a0, c.a1, c.dir);
        EXPECT_EQ(count_commands(ctx, VG_BEZIERTO), c.pieces);
        EXPECT_EQ(static_cast<int>(ctx->commands[0]), VG_MOVETO);
        vg_flatten_paths(ctx);
        EXPECT_LE(worst_distance_from_circle(ctx, 100, 100, 50), 0.25f + 0.02f);
        // Some point lies within a few degrees of the angle the sweep passes.
        const float tx = 100 + 50 * std::cos(c.mid_angle), ty = 100 + 50 * std::sin(c.mid_angle);
        float nearest = 1e9f;
        const VgPoint* pts = path_points(ctx, 0);
        for (int i = 0; i < ctx->cache.paths[0].count; ++i)
            nearest = std::min(nearest, std::hypot(pts[i].x - tx, pts[i].y - ty));
        EXPECT_LT(nearest, 5.0f);
    }
}

TEST_F(VgPaths, AnArcAfterOtherCommandsJoinsThemWithALine)
{
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, 0, 0);
    nvgArc(ctx, 100, 100, 10, 0, PI, NVG_CW);
    EXPECT_EQ(count_commands(ctx, VG_MOVETO), 1);
    EXPECT_EQ(count_commands(ctx, VG_LINETO), 1);
    EXPECT_FLOAT_EQ(ctx->commands[4], 110);
    EXPECT_FLOAT_EQ(ctx->commands[5], 100);
}

TEST_F(VgPaths, LoopsAreTurnedSolidCounterClockwiseOnScreenAndHolesClockwise)
{
    const struct {
        const char* name;
        bool given_clockwise;
        int winding;
        bool counter_clockwise;
    } cases[] = {
        {"solid given counter-clockwise", false, NVG_SOLID, true},
        {"solid given clockwise", true, NVG_SOLID, true},
        {"hole given counter-clockwise", false, NVG_HOLE, false},
        {"hole given clockwise", true, NVG_HOLE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvgBeginPath(ctx);
        // Down the left side first runs counter-clockwise on screen (y grows downward).
        const float ccw[4][2] = {{10, 10}, {10, 50}, {50, 50}, {50, 10}};
        for (int i = 0; i < 4; ++i) {
            const float* p = ccw[c.given_clockwise ? 3 - i : i];
            i == 0 ? nvgMoveTo(ctx, p[0], p[1]) : nvgLineTo(ctx, p[0], p[1]);
        }
        nvgClosePath(ctx);
        nvgPathWinding(ctx, c.winding);
        vg_flatten_paths(ctx);
        ASSERT_EQ(ctx->cache.paths.size(), 1u);
        EXPECT_EQ(ctx->cache.paths[0].winding, c.winding);
        EXPECT_EQ(twice_area(ctx, 0) < 0, c.counter_clockwise);
        EXPECT_FLOAT_EQ(std::fabs(twice_area(ctx, 0)), 2 * 1600.0f);
    }
}

TEST_F(VgPaths, EachShapeIsASubPathAndAHoleKeepsItsOwnTurn)
{
    nvgBeginPath(ctx);
    nvgRect(ctx, 0, 0, 100, 100);
    nvgRoundedRect(ctx, 20, 20, 60, 60, 10);
    nvgPathWinding(ctx, NVG_HOLE);
    nvgEllipse(ctx, 200, 50, 30, 20);
    vg_flatten_paths(ctx);
    ASSERT_EQ(ctx->cache.paths.size(), 3u);
    EXPECT_LT(twice_area(ctx, 0), 0);
    EXPECT_GT(twice_area(ctx, 1), 0);
    EXPECT_LT(twice_area(ctx, 2), 0);
    for (const vyk::VgPath& p : ctx->cache.paths)
        EXPECT_TRUE(p.closed);
    EXPECT_EQ(ctx->cache.paths[0].count, 4);
    const float expected_bounds[4] = {0, 0, 230, 100};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ctx->cache.bounds[i], expected_bounds[i], 1e-3) << i;
}

TEST_F(VgPaths, NearPointsMergeAndAClosingPointOnTheFirstIsDropped)
{
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, 10, 10);
    nvgLineTo(ctx, 10.001f, 10.001f);  // within 0.01 px
    nvgLineTo(ctx, 10, 40);
    nvgLineTo(ctx, 40, 40);
    nvgLineTo(ctx, 10.005f, 10);  // back on the first point
    vg_flatten_paths(ctx);
    ASSERT_EQ(ctx->cache.paths.size(), 1u);
    EXPECT_EQ(ctx->cache.paths[0].count, 3);
    EXPECT_TRUE(ctx->cache.paths[0].closed);
}

TEST_F(VgPaths, SegmentsCarryTheirDirectionAndLengthToTheNextPoint)
{
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, 0, 0);
    nvgLineTo(ctx, 0, 30);
    nvgLineTo(ctx, 40, 30);
    vg_flatten_paths(ctx);
    const VgPoint* pts = path_points(ctx, 0);
    ASSERT_EQ(ctx->cache.paths[0].count, 3);
    EXPECT_FALSE(ctx->cache.paths[0].closed);
    const float expected[3][3] = {{0, 1, 30}, {1, 0, 40}, {-0.8f, -0.6f, 50}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(pts[i].dx, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(pts[i].dy, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(pts[i].len, expected[i][2]) << i;
    }
}

TEST_F(VgPaths, AFlattenedPathIsReusedUntilTheNextPathCommandOrFrame)
{
    nvgBeginPath(ctx);
    nvgRect(ctx, 0, 0, 10, 10);
    vg_flatten_paths(ctx);
    ctx->cache.points[0].x = 999;  // marks the cache: a second flattening would overwrite it
    vg_flatten_paths(ctx);
    EXPECT_FLOAT_EQ(ctx->cache.points[0].x, 999);
    nvgLineTo(ctx, 5, 5);
    vg_flatten_paths(ctx);
    EXPECT_NE(ctx->cache.points[0].x, 999);
    // A new frame may bring a new pixel ratio, and with it new tolerances.
    ctx->cache.points[0].x = 999;
    nvgBeginFrame(ctx, 640, 480, 1);
    vg_flatten_paths(ctx);
    EXPECT_NE(ctx->cache.points[0].x, 999);
    nvgBeginPath(ctx);
    vg_flatten_paths(ctx);
    EXPECT_TRUE(ctx->cache.paths.empty());
}

TEST_F(VgPaths, NonFiniteArcsRecordNothing)
{
    nvgBeginPath(ctx);
    nvgArc(ctx, 10, 10, 5, 0, NAN, NVG_CW);
    nvgArc(ctx, 10, 10, INFINITY, 0, 1, NVG_CW);
    EXPECT_TRUE(ctx->commands.empty());
}

}  // namespace vg_path_test
