// 2D graphs: curves fed point by point or as a scrolling stream of scalars, laid out along the X
// axis, shifted to the viewport's centre in viewport mode, drawn with their axes as they reach
// the renderer, and given back on clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/gpu/geometry_core.h"
#include "core/scene/curve.h"
#include "core/scene/curve_2d.h"
#include "core/scene/graph2d.h"
#include "core/scene/polyline_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace graph2d_test {

namespace {

using vyk::vec4;

// The point kept by the curve and the vertex it draws.
void expect_point(vyk::Curve* curve, size_t k, float x, float y)
{
    // The checks below fail inside this helper, so the trace is what tells a caller's loop which
    // point went wrong.
    SCOPED_TRACE(k);
    // The kept value and the drawn vertex are read through separate calls and must agree, so a
    // layout that updates one without the other fails here. Depth and w are left to the tests that
    // compare whole vectors.
    vec4 p = curve->get_value_vec4(k);
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    vec4 v = curve->get_polyline_data()->get_position_4f(k);
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

::testing::AssertionResult same_vec4(const vec4& actual, const vec4& expected)
{
    const float a[4] = {actual.x, actual.y, actual.z, actual.w};
    const float e[4] = {expected.x, expected.y, expected.z, expected.w};
    // The tolerance is 1e-5 up to a magnitude of 1 and grows with the expected component beyond
    // it: an expected -400 accepts a difference of 0.004, an expected 0 accepts 0.00001.
    for (int c = 0; c < 4; ++c)
        if (std::fabs(a[c] - e[c]) > 1e-5f * std::max(1.0f, std::fabs(e[c])))
            return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                                                 << ") is not (" << e[0] << ", " << e[1] << ", " << e[2] << ", "
                                                 << e[3] << ")";
    return ::testing::AssertionSuccess();
}

// One draw as the renderer received it: the store, its primitive and its range, and the vertices
// in that range as they were at the draw (the axis line is redrawn from one store).
struct Draw {
    const vyk::GeometryCore* store;
    vyk::PRIMITIVE_TYPE type;
    uint32_t first;
    uint32_t count;
    std::vector<vec4> positions;
    std::vector<vec4> colours;
};

// The hook installed by the constructor captures this object's address, so a recorder has to stay
// where it was built; the tests create it as a local and pass its renderer by pointer.
struct DrawRecorder {
    vyk::RecordingRenderer renderer;
    std::vector<Draw> draws;

    DrawRecorder()
    {
        renderer.set_hook("vertex_buffer_gcore_draw", [this](vyk::GeometryCore* core) {
            // The range is copied as the store holds it at this moment, before any clamping, so a
            // test can tell a wrong count from missing vertices.
            Draw draw{core, core->get_primitive_type(), core->draw_range_first, core->draw_range_count, {}, {}};
            // The sum is taken in 64 bits so that a large first plus count cannot wrap. The second
            // condition stops at the end of the store, which means positions can be shorter than
            // count; tests that index into it assert a size first.
            for (uint64_t k = core->draw_range_first;
                 k < uint64_t{core->draw_range_first} + core->draw_range_count && k < core->get_num_vertices(); ++k) {
                draw.positions.push_back(core->get_position_4f(static_cast<unsigned long>(k)));
                draw.colours.push_back(core->get_color(static_cast<unsigned long>(k)));
            }
            draws.push_back(draw);
        });
    }

    // Whether the store's GPU buffers were given back.
    bool killed(const vyk::GeometryCore* store)
    {
        // The renderer keeps its call arguments as text, so the store's address is turned into the
        // same text and compared with that. This lets a test ask about a store whose curve is
        // already gone.
        const std::string arg = vyk::RecordingRenderer::arg_text(store);
        for (const vyk::RendererCall& call : renderer.calls_of("vertex_buffer_gcore_kill"))
            if (call.args.size() == 1 && call.args[0] == arg)
                return true;
        return false;
    }
};

// A graph whose X axis runs from (10, 20) to (110, 20), outside viewport mode.
struct PlainGraph {
    // The graph hands out the curve and takes it back on clean-up, so the curve pointer must not
    // be used after the graph has been cleaned up.
    vyk::Graph2d graph;
    vyk::Curve* curve;

    explicit PlainGraph(size_t points)
    {
        // Viewport mode is on in a new graph, so it is switched off before the axis is placed; the
        // coordinates below then stay as written.
        graph.enable_viewport(false);
        // The axis is 100 long, which gives round steps: 4 points stand 25 apart, 100 points stand
        // 1 apart.
        graph.set_x_axis_positions(vec4(10, 20, 0, 1), vec4(110, 20, 0, 1));
        curve = graph.create_curve(points);
    }
};

// The other tests lean on this starting state: those that need unshifted coordinates switch
// viewport mode off themselves, and curve indices count up from 0.
TEST(Graph2dTest, IsAnObjectOfItsOwnTypeInViewportModeWithNoCurve)
{
    vyk::Graph2d graph;
    EXPECT_EQ(graph.get_type(), vyk::NODE_TYPE_GRAPH_2D);
    EXPECT_TRUE(graph.is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_TRUE(graph.is_viewport_enabled());
    EXPECT_EQ(graph.get_num_curves(), 0u);
}

TEST(Graph2dTest, ScalarsSpreadEvenlyFromTheAxisStartAtItsHeight)
{
    PlainGraph g(4);
    ASSERT_NE(g.curve, nullptr);
    EXPECT_EQ(g.curve->get_type(), vyk::NODE_TYPE_CURVE);
    EXPECT_TRUE(g.graph.add_curve_scalar(0, 5));
    // The layout returns how many points it placed, here one of the four, and not the curve's
    // capacity.
    EXPECT_EQ(g.graph.sync_curve_scalars(0), 1u);
    // A scalar is a height above the axis start: 20 + 5 = 25, at the start's own x of 10.
    expect_point(g.curve, 0, 10, 25);

    for (float v : {6.0f, 7.0f, 8.0f})
        g.graph.add_curve_scalar(0, v);
    EXPECT_EQ(g.graph.sync_curve_scalars(0), 4u);
    // The step is the axis length divided by the number of points, 100 / 4 = 25, so the last point
    // stands at 85 and the axis end at 110 stays free.
    const float xs[] = {10, 35, 60, 85};
    for (size_t k = 0; k < 4; ++k)
        expect_point(g.curve, k, xs[k], 25 + static_cast<float>(k));
    // Four scalars fill four points exactly, so none has been pushed out yet.
    EXPECT_EQ(g.graph.curve_get_diff_points(0), 0u);
}

TEST(Graph2dTest, AFullCurveShowsTheNewestScalarsAndCountsTheOlderOnes)
{
    struct Case {
        size_t points;
        size_t scalars;
        size_t diff;
    };
    // The last number is scalars less points: 250 - 100 = 150, 1000000 - 100 = 999900 and 5 - 4 =
    // 1. The last case is the smallest possible overflow.
    const Case cases[] = {{100, 250, 150}, {100, 1000000, 999900}, {4, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scalars);
        PlainGraph g(c.points);
        // Each scalar equals its own index, so a point's height says which scalar it shows. A
        // float holds whole numbers of this size exactly, so neighbours near a million remain
        // distinct.
        for (size_t j = 0; j < c.scalars; ++j)
            g.graph.add_curve_scalar(0, static_cast<float>(j));
        EXPECT_EQ(g.graph.sync_curve_scalars(0), c.points);
        EXPECT_EQ(g.graph.curve_get_diff_points(0), c.diff);
        const float step = 100.0f / static_cast<float>(c.points);
        // With 250 scalars on 100 points the first point shows scalar 150 at height 170, and the
        // last shows scalar 249 at x = 109 and height 269.
        expect_point(g.curve, 0, 10, 20 + static_cast<float>(c.diff));
        expect_point(g.curve, c.points - 1, 10 + step * static_cast<float>(c.points - 1),
                     20 + static_cast<float>(c.scalars - 1));
    }
}

// This works on the curve record directly, without a graph, because the bound on stored scalars
// cannot be seen from the drawn points: a stream that kept everything would look the same.
TEST(Graph2dTest, AStreamKeepsNoMoreScalarsThanItsCurveHasPoints)
{
    vyk::_Curve2D curve2d;
    ASSERT_TRUE(curve2d.init(100));
    for (int j = 0; j < 1000000; ++j)
        curve2d.add_scalar(vec4(0, static_cast<float>(j), 0, 1));
    EXPECT_EQ(curve2d.scalars.size(), 100u);
    // The oldest scalar still held is 1000000 - 100 = 999900, so trimming takes from the front and
    // leaves the newest at the back.
    EXPECT_FLOAT_EQ(curve2d.scalars.front().y, 999900.0f);
    EXPECT_FLOAT_EQ(curve2d.scalars.back().y, 999999.0f);
    EXPECT_EQ(vyk::_sync_curve2d_scalars(&curve2d, 0, 100, 0, false, 0, 0), 100u);
    // The count of dropped scalars has to survive the trimming, since it can no longer be derived
    // from the 100 that remain.
    EXPECT_EQ(curve2d.diff_points, 999900u);
    EXPECT_EQ(curve2d.draw_count, 100u);
}

TEST(Graph2dTest, ALayoutWithoutScalarsOrCurveChangesNothing)
{
    vyk::_Curve2D curve2d;
    ASSERT_TRUE(curve2d.init(3));
    // Before any layout the draw count is the full number of points. That is what lets a curve
    // filled point by point draw whole without ever having a scalar.
    EXPECT_EQ(curve2d.draw_count, 3u);
    // With no scalars the layout must return before touching the draw count; setting it to 0 here
    // would make point-by-point curves vanish as soon as they are drawn.
    EXPECT_EQ(vyk::_sync_curve2d_scalars(&curve2d, 0, 30, 0, false, 0, 0), 0u);
    EXPECT_EQ(curve2d.draw_count, 3u);
    EXPECT_EQ(vyk::_sync_curve2d_scalars(nullptr, 0, 30, 0, false, 0, 0), 0u);
}

TEST(Graph2dTest, ViewportModeCentresPointsAxesAndScalarsOnTheViewport)
{
    vyk::Graph2d graph;
    vyk::Curve* curve = graph.create_curve(4);
    graph.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(800, 0, 0, 1));
    // No viewport has been set yet, so although the mode is on there is nothing to shift by and
    // the point stays at (50, 60).
    graph.set_curve_value(0, 1, vec4(50, 60, 0, 1));
    expect_point(curve, 1, 50, 60);

    // A set viewport re-places the given points from their values, halves truncated.
    graph.set_viewport(0, 0, 801, 601);
    expect_point(curve, 1, -350, -240);
    graph.set_curve_value(0, 2, 0, 0, 0, 1);
    expect_point(curve, 2, -400, -300);

    // The scalar layout takes the exact halves.
    graph.add_curve_scalar(0, 1);
    EXPECT_EQ(graph.sync_curve_scalars(0), 1u);
    // Here the halves are 400.5 and 300.5: x is 0 - 400.5 and y is 0 + 1 - 300.5 = -299.5. The two
    // paths differ by half a unit for odd sizes, and the test fixes both.
    expect_point(curve, 0, -400.5f, -299.5f);
}

TEST(Graph2dTest, OutsideViewportModePointsStayWhereTheyAreGiven)
{
    vyk::Graph2d graph;
    graph.enable_viewport(false);
    EXPECT_FALSE(graph.is_viewport_enabled());
    vyk::Curve* curve = graph.create_curve(2);
    // With the mode off, a viewport shifts neither the point set next nor the scalar laid out
    // after it.
    graph.set_viewport(0, 0, 800, 600);
    EXPECT_TRUE(graph.set_curve_value(0, 0, vec4(50, 60, 0, 1)));
    expect_point(curve, 0, 50, 60);
    graph.add_curve_scalar(0, 1);
    graph.sync_curve_scalars(0);
    // The scalar layout writes over point 0, which was given by hand: it now stands at the default
    // axis start, x = 0, with the scalar 1 as its height.
    expect_point(curve, 0, 0, 1);
}

TEST(Graph2dTest, APointPastTheCurveIsRefusedAndWritesNothing)
{
    vyk::Graph2d graph;
    graph.enable_viewport(false);
    vyk::Curve* curve = graph.create_curve(5);
    // Five points take indices 0 to 4. The refusals that follow try the first index past the end,
    // a distant one through the overload taking separate numbers, and a curve that does not exist.
    EXPECT_TRUE(graph.set_curve_value(0, 4, vec4(1, 2, 3, 1)));
    EXPECT_FALSE(graph.set_curve_value(0, 5, vec4(7, 7, 7, 1)));
    EXPECT_FALSE(graph.set_curve_value(0, 1000, 7, 7, 7, 1));
    EXPECT_FALSE(graph.set_curve_value(1, 0, vec4(7, 7, 7, 1)));
    expect_point(curve, 4, 1, 2);

    // The values kept for a later viewport must not have changed either.
    graph.enable_viewport(true);
    graph.set_viewport(0, 0, 0, 0);
    expect_point(curve, 4, 1, 2);
}

TEST(Graph2dTest, CurvesAreFoundKilledAndRefusedByIndexOrPointer)
{
    vyk::Graph2d graph;
    vyk::Curve* first = graph.create_curve(3);
    vyk::Curve* second = graph.create_curve(3);
    EXPECT_EQ(graph.get_num_curves(), 2u);
    EXPECT_EQ(graph.get_curve(0), first);
    EXPECT_EQ(graph.get_curve(1), second);
    EXPECT_EQ(graph.get_curve(5), nullptr);

    // This curve was never added to the graph. Killing it, or a null curve, must answer false and
    // leave the list alone, as the following kill and count confirm.
    vyk::Curve stranger;
    EXPECT_FALSE(graph.kill_curve(nullptr, nullptr));
    EXPECT_FALSE(graph.kill_curve(nullptr, &stranger));
    EXPECT_TRUE(graph.kill_curve(nullptr, first));
    EXPECT_EQ(graph.get_num_curves(), 1u);
    // Removing a curve closes the gap in the list, so the second curve now answers to index 0.
    // Indices held from before a kill may therefore name another curve, while pointers to the
    // remaining curves still hold.
    EXPECT_EQ(graph.get_curve(0), second);

    // Every call past the last curve answers its refusal.
    EXPECT_FALSE(graph.add_curve_scalar(1, 1));
    EXPECT_FALSE(graph.add_curve_position(1, vec4()));
    EXPECT_EQ(graph.sync_curve_scalars(1), 0u);
    EXPECT_EQ(graph.curve_get_diff_points(1), 0u);
    EXPECT_FALSE(graph.set_curve_color(1, 1, 0, 0, 1));
    EXPECT_TRUE(graph.set_curve_color(0, 1, 0, 0, 1));
    vyk::RecordingRenderer renderer;
    EXPECT_FALSE(graph.draw_curve(&renderer, 1));
}

TEST(Graph2dTest, ACurveOfNoPointsPlacesNothing)
{
    vyk::Graph2d graph;
    graph.enable_viewport(false);
    graph.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(100, 0, 0, 1));
    // The capture has to exist before the curve is created, since the message is written during
    // that call.
    LogCapture log;
    vyk::Curve* curve = graph.create_curve(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->get_num_points(), 0u);
    EXPECT_EQ(log.count("Geometry core data allocation failed - num_vertices is 0"), 1u)
        << "the store refuses its vertices with its message";
    // The scalar is accepted because the curve exists, but there is no point to show it on: the
    // layout places 0 and the count of scalars not shown is 1 - 0 = 1.
    EXPECT_TRUE(graph.add_curve_scalar(0, 1));
    EXPECT_EQ(graph.sync_curve_scalars(0), 0u);
    EXPECT_EQ(graph.curve_get_diff_points(0), 1u);
    EXPECT_FALSE(graph.set_curve_value(0, 0, vec4()));

    // It draws nothing: a store without vertices reaches no draw call.
    DrawRecorder recorder;
    // The answer is true because the index names a curve; whether anything was drawn is a separate
    // matter, checked by the empty list of draws.
    EXPECT_TRUE(graph.draw_curve(&recorder.renderer, 0));
    EXPECT_TRUE(recorder.draws.empty());
}

TEST(Graph2dTest, DrawingLaysScalarsOutAndCleanUpGivesEveryCurveBack)
{
    vyk::RecordingRenderer renderer;
    PlainGraph g(4);
    // A second curve makes the clean-up deal with more than one entry in its list.
    g.graph.create_curve(2);
    g.graph.add_curve_scalar(0, 5);
    // There is no explicit layout call in this test: both drawing one curve and rendering the
    // graph have to lay out the waiting scalars first.
    EXPECT_TRUE(g.graph.draw_curve(&renderer, 0));
    expect_point(g.curve, 0, 10, 25);

    g.graph.add_curve_scalar(0, 9);
    g.graph._render(&renderer);
    // The second scalar takes the next step along the axis: x = 10 + 25 and y = 20 + 9.
    expect_point(g.curve, 1, 35, 29);

    EXPECT_TRUE(g.graph._cleanup(&renderer));
    EXPECT_EQ(g.graph.get_num_curves(), 0u);
    // Killing all curves of an empty graph still counts as success, so it may safely follow a
    // clean-up.
    EXPECT_TRUE(g.graph.kill_all_curves(&renderer));
    // A graph cleaned up still renders, without curves.
    g.graph._render(&renderer);
}

// ---- What reaches the renderer ----

struct AxisDraw {
    vec4 start, end, start_colour, end_colour;
};

const vec4 WHITE(1, 1, 1, 1);

// The helper returns void so that it can use the fatal assertions. They guard the indexing of
// positions and colours, and they leave this helper only, so the caller goes on to the other axis.
void expect_axis(const Draw& draw, const vyk::GeometryCore* axis_store, const AxisDraw& axis)
{
    EXPECT_EQ(draw.store, axis_store);
    EXPECT_EQ(draw.type, vyk::PRIMITIVE_TYPE_LINES);
    EXPECT_EQ(draw.first, 0u);
    ASSERT_EQ(draw.count, 2u);
    ASSERT_EQ(draw.positions.size(), 2u);
    EXPECT_TRUE(same_vec4(draw.positions[0], axis.start));
    EXPECT_TRUE(same_vec4(draw.positions[1], axis.end));
    EXPECT_TRUE(same_vec4(draw.colours[0], axis.start_colour));
    EXPECT_TRUE(same_vec4(draw.colours[1], axis.end_colour));
}

TEST(Graph2dTest, TheAxesDrawAsOneLinePlacedAndColouredForEachAxisInTurn)
{
    const vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), grey(0.5f, 0.5f, 0.5f, 1);
    const struct {
        const char* name;
        std::function<void(vyk::Graph2d&)> set_up;
        AxisDraw x, y;
    } cases[] = {
        {"defaults", [](vyk::Graph2d&) {},
         {{0, 0, 0, 1}, {100, 0, 0, 1}, WHITE, WHITE},
         {{0, 0, 0, 1}, {0, 100, 0, 1}, WHITE, WHITE}},
        {"colours of each end",
         [&](vyk::Graph2d& g) {
             g.set_x_axis_color(red, green);
             g.set_y_axis_color(blue, grey);
         },
         {{0, 0, 0, 1}, {100, 0, 0, 1}, red, green},
         {{0, 0, 0, 1}, {0, 100, 0, 1}, blue, grey}},
        {"viewport 800 x 600, then the X axis",
         [](vyk::Graph2d& g) {
             // Order matters here: the viewport acts on the axes known at that time, and the X
             // axis set afterwards is shifted as it is set, so its ends become 0 - 400 and 800 -
             // 400. The Y axis was never set and collapses to a single place.
             g.set_viewport(0, 0, 800, 600);
             g.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(800, 0, 0, 1));
         },
         // The viewport replaced the default Y axis by the one as set, shifted.
         {{-400, -300, 0, 1}, {400, -300, 0, 1}, WHITE, WHITE},
         {{-400, -300, 0, 1}, {-400, -300, 0, 1}, WHITE, WHITE}},
        {"the axes, then viewport 800 x 600",
         [](vyk::Graph2d& g) {
             // Setting the axes first must give the same X axis as setting them after the
             // viewport. The Y axis now has a length: its far end is 600 - 300 = 300.
             g.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(800, 0, 0, 1));
             g.set_y_axis_positions(vec4(0, 0, 0, 1), vec4(0, 600, 0, 1));
             g.set_viewport(0, 0, 800, 600);
         },
         {{-400, -300, 0, 1}, {400, -300, 0, 1}, WHITE, WHITE},
         {{-400, -300, 0, 1}, {-400, 300, 0, 1}, WHITE, WHITE}},
        {"viewport 801 x 601 halves truncated",
         [](vyk::Graph2d& g) {
             // The axes use the truncated halves 400 and 300, like points given one by one, so the
             // X axis ends at 800 - 400 = 400 and not at 399.5.
             g.set_viewport(0, 0, 801, 601);
             g.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(800, 0, 0, 1));
         },
         {{-400, -300, 0, 1}, {400, -300, 0, 1}, WHITE, WHITE},
         {{-400, -300, 0, 1}, {-400, -300, 0, 1}, WHITE, WHITE}},
        {"outside viewport mode",
         [](vyk::Graph2d& g) {
             // The mode goes off before the viewport arrives, so the viewport must not shift or
             // replace either axis.
             g.enable_viewport(false);
             g.set_viewport(0, 0, 800, 600);
             g.set_x_axis_positions(vec4(10, 20, 0, 1), vec4(110, 20, 0, 1));
             g.set_y_axis_positions(vec4(10, 20, 0, 1), vec4(10, 70, 0, 1));
         },
         {{10, 20, 0, 1}, {110, 20, 0, 1}, WHITE, WHITE},
         {{10, 20, 0, 1}, {10, 70, 0, 1}, WHITE, WHITE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vyk::Graph2d graph;
        c.set_up(graph);
        DrawRecorder recorder;
        graph.draw_axis(&recorder.renderer);
        // Two draws are expected in each case, even where the Y axis has no length.
        ASSERT_EQ(recorder.draws.size(), 2u);
        // The store of the first draw becomes the expected one for both axes, so the check of the
        // Y axis is what proves that they share a single line.
        const vyk::GeometryCore* axis_store = recorder.draws[0].store;
        ASSERT_NE(axis_store, nullptr);
        {
            SCOPED_TRACE("X axis");
            expect_axis(recorder.draws[0], axis_store, c.x);
        }
        {
            SCOPED_TRACE("Y axis");
            expect_axis(recorder.draws[1], axis_store, c.y);
        }
    }
}

TEST(Graph2dTest, ACurveDrawsAsAStripOfTheNewestLaidOutPointsOnly)
{
    PlainGraph g(4);
    DrawRecorder recorder;
    struct Case {
        std::vector<float> added;
        // The drawn points' heights, from x = 10 in steps of 25.
        std::vector<float> drawn;
    };
    // The cases run in order on one graph and build on each other. Heights are 20 plus the scalar;
    // after the third case five scalars have met four points, so the 5 is gone and the heights run
    // from 26 to 29.
    const Case cases[] = {
        {{5, 6}, {25, 26}},
        {{7}, {25, 26, 27}},
        {{8, 9}, {26, 27, 28, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn.size());
        // The recorder outlives each case, so earlier draws are dropped before the single draw of
        // this case is counted.
        recorder.draws.clear();
        for (float v : c.added)
            g.graph.add_curve_scalar(0, v);
        EXPECT_TRUE(g.graph.draw_curve(&recorder.renderer, 0));
        ASSERT_EQ(recorder.draws.size(), 1u);
        const Draw& draw = recorder.draws[0];
        EXPECT_EQ(draw.store, g.curve->get_polyline_data());
        EXPECT_EQ(draw.type, vyk::PRIMITIVE_TYPE_LINE_STRIP);
        EXPECT_EQ(draw.first, 0u);
        // The range follows the points laid out so far, 2, then 3, then 4, although the store has
        // four vertices from the start. Drawing them all would join the strip to points not yet
        // placed.
        ASSERT_EQ(draw.count, c.drawn.size());
        for (size_t k = 0; k < c.drawn.size(); ++k)
            EXPECT_TRUE(same_vec4(draw.positions[k], vec4(10 + 25 * static_cast<float>(k), c.drawn[k], 0, 1)))
                << "point " << k;
    }
}

TEST(Graph2dTest, ACurveGivenPointByPointDrawsAllItsPointsShiftedToTheViewport)
{
    vyk::Graph2d graph;
    vyk::Curve* curve = graph.create_curve(3);
    graph.set_viewport(0, 0, 801, 600);
    graph.set_curve_value(0, 0, vec4(0, 0, 0, 1));
    // With halves of 400 and 300 this point moves to (-300, 0). Its depth of 2 is not shifted.
    graph.set_curve_value(0, 1, 100, 300, 2, 1);
    DrawRecorder recorder;
    EXPECT_TRUE(graph.draw_curve(&recorder.renderer, 0));
    ASSERT_EQ(recorder.draws.size(), 1u);
    const Draw& draw = recorder.draws[0];
    EXPECT_EQ(draw.store, curve->get_polyline_data());
    ASSERT_EQ(draw.count, 3u) << "every point, given or not";
    EXPECT_TRUE(same_vec4(draw.positions[0], vec4(-400, -300, 0, 1)));
    EXPECT_TRUE(same_vec4(draw.positions[1], vec4(-300, 0, 2, 1)));
    EXPECT_TRUE(same_vec4(draw.positions[2], vec4(-400, -300, 0, 1))) << "never given: placed from its first value";

    // A new viewport places the given points again, from their values.
    graph.set_viewport(0, 0, 200, 100);
    recorder.draws.clear();
    graph.draw_curve(&recorder.renderer, 0);
    ASSERT_EQ(recorder.draws.size(), 1u);
    ASSERT_EQ(recorder.draws[0].positions.size(), 3u);
    EXPECT_TRUE(same_vec4(recorder.draws[0].positions[0], vec4(-100, -50, 0, 1)));
    EXPECT_TRUE(same_vec4(recorder.draws[0].positions[1], vec4(0, 250, 2, 1)));
    EXPECT_TRUE(same_vec4(recorder.draws[0].positions[2], vec4(-100, -50, 0, 1)));
}

TEST(Graph2dTest, RecolouringACurveReachesEveryVertexOfThatCurveOnly)
{
    PlainGraph g(3);
    vyk::Curve* other = g.graph.create_curve(2);
    // The other curve gets a colour of its own first, so that a recolouring which spilled over
    // from curve 0 would be visible.
    other->set_vertices_color(0, 0, 1, 1, nullptr);
    EXPECT_TRUE(g.graph.set_curve_color(0, 1, 0.5f, 0, 1));
    DrawRecorder recorder;
    g.graph.draw_all_curves(&recorder.renderer);
    // Drawing all curves leaves the axes out, so two curves give exactly two draws.
    ASSERT_EQ(recorder.draws.size(), 2u);
    ASSERT_EQ(recorder.draws[0].colours.size(), 3u);
    for (const vec4& colour : recorder.draws[0].colours)
        EXPECT_TRUE(same_vec4(colour, vec4(1, 0.5f, 0, 1)));
    ASSERT_EQ(recorder.draws[1].colours.size(), 2u);
    for (const vec4& colour : recorder.draws[1].colours)
        EXPECT_TRUE(same_vec4(colour, vec4(0, 0, 1, 1)));
}

TEST(Graph2dTest, AGraphDrawsItsAxesThenItsCurvesInListOrder)
{
    vyk::Graph2d graph;
    // The curves differ in size, 2 and 5 points, so the counts confirm the order as well as the
    // stores do. Neither has been given a point, and both draw in full.
    vyk::Curve* first = graph.create_curve(2);
    vyk::Curve* second = graph.create_curve(5);
    DrawRecorder recorder;
    graph.render(&recorder.renderer, nullptr);
    ASSERT_EQ(recorder.draws.size(), 4u);
    EXPECT_EQ(recorder.draws[0].store, recorder.draws[1].store) << "both axes through the one line";
    EXPECT_NE(recorder.draws[0].store, first->get_polyline_data());
    EXPECT_EQ(recorder.draws[2].store, first->get_polyline_data());
    EXPECT_EQ(recorder.draws[2].count, 2u);
    EXPECT_EQ(recorder.draws[3].store, second->get_polyline_data());
    EXPECT_EQ(recorder.draws[3].count, 5u);
}

TEST(Graph2dTest, CurvesAndTheAxisLineGiveTheirGpuBuffersBackWithTheRenderer)
{
    DrawRecorder recorder;
    vyk::Graph2d graph;
    vyk::Curve* killed = graph.create_curve(2);
    vyk::Curve* kept = graph.create_curve(2);
    // One render comes first because the axis line's store is learned from its draw.
    graph._render(&recorder.renderer);
    ASSERT_EQ(recorder.draws.size(), 4u);
    const vyk::GeometryCore* axis_store = recorder.draws[0].store;
    // Both store addresses are taken while the curves exist. After the kill the curve pointer may
    // not be followed, and the addresses serve only for comparison.
    const vyk::GeometryCore* killed_store = killed->get_polyline_data();
    const vyk::GeometryCore* kept_store = kept->get_polyline_data();

    EXPECT_TRUE(graph.kill_curve(&recorder.renderer, killed));
    EXPECT_TRUE(recorder.killed(killed_store));
    EXPECT_FALSE(recorder.killed(kept_store));
    EXPECT_FALSE(recorder.killed(axis_store));

    EXPECT_TRUE(graph._cleanup(&recorder.renderer));
    EXPECT_TRUE(recorder.killed(kept_store));
    EXPECT_TRUE(recorder.killed(axis_store));
    // One kill each for the killed curve, the kept curve and the axis line: the clean-up must not
    // give back again what the earlier kill already returned.
    EXPECT_EQ(recorder.renderer.count("vertex_buffer_gcore_kill"), 3u) << "each store once";
}

}  // namespace

}  // namespace graph2d_test
