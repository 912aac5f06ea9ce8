// 2D graphs: curves fed point by point or as a scrolling stream of scalars, laid out along the X
// axis, shifted to the viewport's centre in viewport mode, and given back on clean-up.
#include <gtest/gtest.h>

#include <vector>

#include "core/foundation/node_type.h"
#include "core/scene/curve.h"
#include "core/scene/curve_2d.h"
#include "core/scene/graph2d.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::vec4;

void expect_point(const vyk::Curve* curve, size_t k, float x, float y)
{
    SCOPED_TRACE(k);
    vec4 p = curve->get_value_vec4(k);
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

// A graph whose X axis runs from (10, 20) to (110, 20), outside viewport mode.
struct PlainGraph {
    vyk::Graph2d graph;
    vyk::Curve* curve;

    explicit PlainGraph(size_t points)
    {
        graph.enable_viewport(false);
        graph.set_x_axis_positions(vec4(10, 20, 0, 1), vec4(110, 20, 0, 1));
        curve = graph.create_curve(points);
    }
};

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
    EXPECT_EQ(g.graph.sync_curve_scalars(0), 1u);
    expect_point(g.curve, 0, 10, 25);

    for (float v : {6.0f, 7.0f, 8.0f})
        g.graph.add_curve_scalar(0, v);
    EXPECT_EQ(g.graph.sync_curve_scalars(0), 4u);
    const float xs[] = {10, 35, 60, 85};
    for (size_t k = 0; k < 4; ++k)
        expect_point(g.curve, k, xs[k], 25 + static_cast<float>(k));
    EXPECT_EQ(g.graph.curve_get_diff_points(0), 0u);
}

TEST(Graph2dTest, AFullCurveShowsTheNewestScalarsAndCountsTheOlderOnes)
{
    struct Case {
        size_t points;
        size_t scalars;
        size_t diff;
    };
    const Case cases[] = {{100, 250, 150}, {100, 1000000, 999900}, {4, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scalars);
        PlainGraph g(c.points);
        for (size_t j = 0; j < c.scalars; ++j)
            g.graph.add_curve_scalar(0, static_cast<float>(j));
        EXPECT_EQ(g.graph.sync_curve_scalars(0), c.points);
        EXPECT_EQ(g.graph.curve_get_diff_points(0), c.diff);
        const float step = 100.0f / static_cast<float>(c.points);
        expect_point(g.curve, 0, 10, 20 + static_cast<float>(c.diff));
        expect_point(g.curve, c.points - 1, 10 + step * static_cast<float>(c.points - 1),
                     20 + static_cast<float>(c.scalars - 1));
    }
}

TEST(Graph2dTest, AStreamKeepsNoMoreScalarsThanItsCurveHasPoints)
{
    vyk::_Curve2D curve2d;
    ASSERT_TRUE(curve2d.init(100));
    for (int j = 0; j < 1000000; ++j)
        curve2d.add_scalar(vec4(0, static_cast<float>(j), 0, 1));
    EXPECT_EQ(curve2d.scalars.size(), 100u);
    EXPECT_FLOAT_EQ(curve2d.scalars.front().y, 999900.0f);
    EXPECT_FLOAT_EQ(curve2d.scalars.back().y, 999999.0f);
    EXPECT_EQ(vyk::_sync_curve2d_scalars(&curve2d, 0, 100, 0, false, 0, 0), 100u);
    EXPECT_EQ(curve2d.diff_points, 999900u);
    EXPECT_EQ(curve2d.draw_count, 100u);
}

TEST(Graph2dTest, ALayoutWithoutScalarsOrCurveChangesNothing)
{
    vyk::_Curve2D curve2d;
    ASSERT_TRUE(curve2d.init(3));
    EXPECT_EQ(curve2d.draw_count, 3u);
    EXPECT_EQ(vyk::_sync_curve2d_scalars(&curve2d, 0, 30, 0, false, 0, 0), 0u);
    EXPECT_EQ(curve2d.draw_count, 3u);
    EXPECT_EQ(vyk::_sync_curve2d_scalars(nullptr, 0, 30, 0, false, 0, 0), 0u);
}

TEST(Graph2dTest, ViewportModeCentresPointsAxesAndScalarsOnTheViewport)
{
    vyk::Graph2d graph;
    vyk::Curve* curve = graph.create_curve(4);
    graph.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(800, 0, 0, 1));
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
    expect_point(curve, 0, -400.5f, -299.5f);
}

TEST(Graph2dTest, OutsideViewportModePointsStayWhereTheyAreGiven)
{
    vyk::Graph2d graph;
    graph.enable_viewport(false);
    EXPECT_FALSE(graph.is_viewport_enabled());
    vyk::Curve* curve = graph.create_curve(2);
    graph.set_viewport(0, 0, 800, 600);
    EXPECT_TRUE(graph.set_curve_value(0, 0, vec4(50, 60, 0, 1)));
    expect_point(curve, 0, 50, 60);
    graph.add_curve_scalar(0, 1);
    graph.sync_curve_scalars(0);
    expect_point(curve, 0, 0, 1);
}

TEST(Graph2dTest, APointPastTheCurveIsRefusedAndWritesNothing)
{
    vyk::Graph2d graph;
    graph.enable_viewport(false);
    vyk::Curve* curve = graph.create_curve(5);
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

    vyk::Curve stranger;
    EXPECT_FALSE(graph.kill_curve(nullptr, nullptr));
    EXPECT_FALSE(graph.kill_curve(nullptr, &stranger));
    EXPECT_TRUE(graph.kill_curve(nullptr, first));
    EXPECT_EQ(graph.get_num_curves(), 1u);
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
    vyk::Curve* curve = graph.create_curve(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->get_num_points(), 0u);
    EXPECT_TRUE(graph.add_curve_scalar(0, 1));
    EXPECT_EQ(graph.sync_curve_scalars(0), 0u);
    EXPECT_EQ(graph.curve_get_diff_points(0), 1u);
    EXPECT_FALSE(graph.set_curve_value(0, 0, vec4()));
}

TEST(Graph2dTest, DrawingLaysScalarsOutAndCleanUpGivesEveryCurveBack)
{
    vyk::RecordingRenderer renderer;
    PlainGraph g(4);
    g.graph.create_curve(2);
    g.graph.add_curve_scalar(0, 5);
    EXPECT_TRUE(g.graph.draw_curve(&renderer, 0));
    expect_point(g.curve, 0, 10, 25);

    g.graph.add_curve_scalar(0, 9);
    g.graph._render(&renderer);
    expect_point(g.curve, 1, 35, 29);

    EXPECT_TRUE(g.graph._cleanup(&renderer));
    EXPECT_EQ(g.graph.get_num_curves(), 0u);
    EXPECT_TRUE(g.graph.kill_all_curves(&renderer));
    // A graph still draws its axes after its curves are gone.
    g.graph._render(&renderer);
}

}  // namespace
