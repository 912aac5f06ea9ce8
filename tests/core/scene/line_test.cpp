// Lines: a white two-vertex polyline between their stored points, moved and recoloured end by end,
// with factors that pull a drawn end along the line and leave the stored points alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/foundation/node_type.h"
#include "core/scene/line.h"
#include "core/scene/polyline_data.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::Line;
using vyk::vec3;
using vyk::vec4;

// Reads the vertex from the polyline's store, which holds what is drawn, so the effect of a factor
// shows here although the line's stored end points stay as they were. The trace adds the vertex
// index to a failure.
void expect_vertex(Line& line, unsigned long i, float x, float y, float z)
{
    SCOPED_TRACE(i);
    const vec4 p = line.get_polyline_data()->get_position_4f(i);
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
}

// Goes through the line's own per-vertex getter and compares alpha too, so a colour call that
// loses its fourth component fails.
void expect_colour(Line& line, unsigned long i, const vec4& c)
{
    SCOPED_TRACE(i);
    const vec4 v = line.get_vertex_color(i);
    EXPECT_FLOAT_EQ(v.x, c.x);
    EXPECT_FLOAT_EQ(v.y, c.y);
    EXPECT_FLOAT_EQ(v.z, c.z);
    EXPECT_FLOAT_EQ(v.w, c.w);
}

TEST(LineTest, ANewLineIsAWhiteTwoVertexPolylineBetweenItsPoints)
{
    Line line;
    EXPECT_EQ(line.get_type(), vyk::NODE_TYPE_LINE);
    EXPECT_TRUE(line.is_type_of(vyk::NODE_TYPE_POLYLINE));
    EXPECT_EQ(line.get_num_vertices(nullptr), 2u);
    EXPECT_EQ(line.get_polyline_data()->get_primitive_type(), vyk::PRIMITIVE_TYPE_LINES);
    expect_vertex(line, 0, -1, 0, 0);
    expect_vertex(line, 1, 1, 0, 0);
    expect_colour(line, 0, vec4(1, 1, 1, 1));
    expect_colour(line, 1, vec4(1, 1, 1, 1));

    Line placed(vec3(1, 2, 3), vec3(4, 5, 6));
    expect_vertex(placed, 0, 1, 2, 3);
    expect_vertex(placed, 1, 4, 5, 6);
    expect_colour(placed, 1, vec4(1, 1, 1, 1));
}

TEST(LineTest, EachEndIsMovedAndRecolouredOnItsOwn)
{
    // Each row makes one call on a default line and gives both the position and the colour its
    // vertex must then have. Position rows therefore expect white, and colour rows expect the
    // default end, -1 or 1 on x.
    const struct {
        const char* name;
        std::function<void(Line&)> change;
        unsigned long vertex;
        vec3 position;
        vec4 colour;
    } cases[] = {
        {"start as a vector", [](Line& l) { l.set_start_position(vec3(0, 2, 0)); }, 0, {0, 2, 0}, {1, 1, 1, 1}},
        {"start by components", [](Line& l) { l.set_start_position(0, 0, 3); }, 0, {0, 0, 3}, {1, 1, 1, 1}},
        {"end as a vector", [](Line& l) { l.set_end_position(vec3(5, 0, 0)); }, 1, {5, 0, 0}, {1, 1, 1, 1}},
        {"end by components", [](Line& l) { l.set_end_position(0, -4, 0); }, 1, {0, -4, 0}, {1, 1, 1, 1}},
        {"start colour", [](Line& l) { l.set_start_color(vec4(1, 0, 0, 1)); }, 0, {-1, 0, 0}, {1, 0, 0, 1}},
        {"start colour by components", [](Line& l) { l.set_start_color(0, 1, 0, 0.5f); }, 0, {-1, 0, 0}, {0, 1, 0, 0.5f}},
        {"end colour", [](Line& l) { l.set_end_color(vec4(0, 0, 1, 1)); }, 1, {1, 0, 0}, {0, 0, 1, 1}},
        {"end colour by components", [](Line& l) { l.set_end_color(0, 1, 1, 1); }, 1, {1, 0, 0}, {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        c.change(line);
        expect_vertex(line, c.vertex, c.position.x, c.position.y, c.position.z);
        expect_colour(line, c.vertex, c.colour);
        // 1 - vertex turns 0 into 1 and 1 into 0. The end that was not named must keep its default
        // place and colour.
        const unsigned long other = 1 - c.vertex;
        expect_vertex(line, other, other == 0 ? -1.0f : 1.0f, 0, 0);
        expect_colour(line, other, vec4(1, 1, 1, 1));
    }
}

TEST(LineTest, FactorsPullTheDrawnEndsAlongTheLineAndKeepTheStoredPoints)
{
    Line line;
    // The line runs from x = -1 to x = 1, so half its length of 2 moves the start by 1, to x = 0.
    line.set_start_factor(0.5f);
    expect_vertex(line, 0, 0, 0, 0);
    // An end factor pulls back from the end: 1 - 0.25 * 2 = 0.5. Measured from the already moved
    // start at 0, the length would be 1 and the result 0.75.
    line.set_end_factor(0.25f);
    expect_vertex(line, 1, 0.5f, 0, 0);
    // Measured from the stored points every time: the earlier factors moved only vertices.
    line.set_start_factor(0.25f);
    expect_vertex(line, 0, -0.5f, 0, 0);
    // A factor of zero puts the vertex back on its stored point, which works only because that
    // point was not overwritten.
    line.set_end_factor(0.0f);
    expect_vertex(line, 1, 1, 0, 0);
    line.set_start_factor(0.0f);
    expect_vertex(line, 0, -1, 0, 0);
}

TEST(LineTest, ALineDrawsItsTwoVerticesAsLines)
{
    vyk::RecordingRenderer renderer;
    std::unique_ptr<Line> line(new Line);
    line->render(&renderer, nullptr);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 1u);
    EXPECT_EQ(line->get_polyline_data()->draw_range_count, 2u);
    // Calling the hook directly hands over the renderer while it is still alive, and the buffers
    // made by the draw are given back through it.
    line->_cleanup(&renderer);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 1u);
}

}  // namespace
