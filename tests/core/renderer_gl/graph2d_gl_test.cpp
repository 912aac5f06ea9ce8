// 2D graphs drawn on real contexts: in viewport mode, positions given in pixels from the view's
// lower-left corner light those pixels: the axes in their colours, a scalar stream only as far as
// its points are laid out, a curve given point by point in its colour, and a curve of no points
// nothing.
#include <memory>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/scene/graph2d.h"
#include "tests/core/renderer_gl/line_scene_gl_fixture.h"

namespace graph2d_gl_test {

namespace {

using gltest::LineFrame;
using gltest::VIEW_SIZE;
using vyk::vec4;

const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 YELLOW(1, 1, 0, 1);
const vec4 CYAN(0, 1, 1, 1);
const vec4 BLACK(0, 0, 0, 1);

// Graph positions are pixel centres: pixel p is at p + 0.5.
float centre(int p) { return static_cast<float>(p) + 0.5f; }

// The pixels of the picture below.
const int AXIS = 8;
const int AXIS_END = 56;
const int STREAM_ROW = 32;
// A 4-point stream over the X axis steps 12 pixels: 2 scalars end at the second point.
const int STREAM_END = AXIS + 12;
const int COLUMN = 32;
const int COLUMN_LOW = 16;
const int COLUMN_HIGH = 48;

struct Release {
    void operator()(vyk::Node* node) const { node->release(renderer, nullptr); }
    vyk::Renderer* renderer;
};

class Graph2dGLTestBase : public gltest::LineSceneGLTest {
protected:
    // The view's pixels, with the origin of the graph's centred positions in its middle.
    void start_pixel_view(int major)
    {
        start(major);
        if (HasFatalFailure() || IsSkipped())
            return;
        vyk::mat4 pixels;
        pixels.init_scale(2.0f / VIEW_SIZE, 2.0f / VIEW_SIZE, 1.0f);
        set_projection(pixels);
    }

    // A red X axis and a green Y axis from (8, 8); a yellow stream of two scalars at row 32 on a
    // curve of four points; a cyan curve given point by point up column 32; a curve of no points.
    void check_graph_lights_its_axes_and_curves()
    {
        std::unique_ptr<vyk::Graph2d, Release> graph(new vyk::Graph2d, Release{renderer_});
        graph->add_ref();
        graph->set_x_axis_positions(vec4(centre(AXIS), centre(AXIS), 0, 1), vec4(centre(AXIS_END), centre(AXIS), 0, 1));
        graph->set_y_axis_positions(vec4(centre(AXIS), centre(AXIS), 0, 1), vec4(centre(AXIS), centre(AXIS_END), 0, 1));
        graph->set_x_axis_color(RED, RED);
        graph->set_y_axis_color(GREEN, GREEN);

        ASSERT_NE(graph->create_curve(4), nullptr);
        graph->set_curve_color(0, YELLOW.x, YELLOW.y, YELLOW.z, YELLOW.w);
        for (int j = 0; j < 2; ++j)
            graph->add_curve_scalar(0, static_cast<float>(STREAM_ROW - AXIS));

        ASSERT_NE(graph->create_curve(2), nullptr);
        graph->set_curve_color(1, CYAN.x, CYAN.y, CYAN.z, CYAN.w);
        graph->set_curve_value(1, 0, centre(COLUMN), centre(COLUMN_LOW), 0, 1);
        graph->set_curve_value(1, 1, centre(COLUMN), centre(COLUMN_HIGH), 0, 1);

        ASSERT_NE(graph->create_curve(0), nullptr);
        // Set last, it places every point: the stream's unused ones at the view's corner, where
        // a draw of them would show.
        graph->set_viewport(0, 0, VIEW_SIZE, VIEW_SIZE);

        graph->render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const LineFrame frame;
        for (int along : {20, 40}) {
            SCOPED_TRACE(along);
            EXPECT_TRUE(frame.is(along, AXIS, RED));
            EXPECT_TRUE(frame.is(AXIS, along, GREEN));
            EXPECT_TRUE(frame.is(COLUMN, along, CYAN));
        }
        EXPECT_TRUE(frame.is(14, STREAM_ROW, YELLOW));
        EXPECT_TRUE(frame.is(26, STREAM_ROW, BLACK)) << "nothing past the last scalar's point";
        EXPECT_TRUE(frame.lit_only_where([](int x, int y) {
            const bool x_axis = y == AXIS && x >= AXIS && x <= AXIS_END;
            const bool y_axis = x == AXIS && y >= AXIS && y <= AXIS_END;
            const bool stream = y == STREAM_ROW && x >= AXIS && x <= STREAM_END;
            const bool column = x == COLUMN && y >= COLUMN_LOW && y <= COLUMN_HIGH;
            return x_axis || y_axis || stream || column;
        }));
    }
};

class Graph2dGLTest : public Graph2dGLTestBase {
protected:
    void SetUp() override
    {
        Graph2dGLTestBase::SetUp();
        start_pixel_view(3);
    }
};

class Graph2dGL21Test : public Graph2dGLTestBase {
protected:
    void SetUp() override
    {
        Graph2dGLTestBase::SetUp();
        start_pixel_view(2);
    }
};

TEST_F(Graph2dGLTest, AxesAndCurvesLightTheirPixelsInTheirColours)
{
    check_graph_lights_its_axes_and_curves();
}

TEST_F(Graph2dGL21Test, AxesAndCurvesLightTheirPixelsInTheirColours)
{
    check_graph_lights_its_axes_and_curves();
}

}  // namespace

}  // namespace graph2d_gl_test
