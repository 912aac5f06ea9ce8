// Polylines drawn on real contexts: the segments of lines, a strip and a loop, a wide line
// widened by its built-in program to its width in pixels, a draw range beyond the vertices, and
// on the GL 2.1 entry the wide-line program refused and the refusal logged.
#include <array>
#include <memory>
#include <string>

#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/scene/polyline.h"
#include "core/scene/polyline_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/line_scene_gl_fixture.h"

namespace polyline_gl_test {

namespace {

using gltest::LineFrame;
using gltest::ndc;
using gltest::VIEW_SIZE;
using vyk::Polyline;
using vyk::vec4;

const vec4 BLACK(0, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 YELLOW(1, 1, 0, 1);
const vec4 CYAN(0, 1, 1, 1);

struct Kill {
    void operator()(vyk::Node* node) const { node->kill(renderer, nullptr); }
    vyk::Renderer* renderer;
};

// ---- A square outline, pixels 16 to 47 each way ----

const int LOW = 16;
const int HIGH = 47;
const int MID = 32;
// Corners counter-clockwise from the bottom left.
const int CORNERS[4][2] = {{LOW, LOW}, {HIGH, LOW}, {HIGH, HIGH}, {LOW, HIGH}};
// The middle of each side: bottom, right, top, left (the side from corner k to corner k + 1).
const int SIDE_PROBES[4][2] = {{MID, LOW}, {HIGH, MID}, {MID, HIGH}, {LOW, MID}};

std::unique_ptr<Polyline, Kill> square(vyk::Renderer* renderer, vyk::LINE_RENDER_MODE mode)
{
    std::unique_ptr<Polyline, Kill> polyline(new Polyline, Kill{renderer});
    EXPECT_TRUE(polyline->initialize(4, mode));
    for (unsigned long k = 0; k < 4; ++k) {
        polyline->set_vertex_position(k, ndc(CORNERS[k][0]), ndc(CORNERS[k][1]), 0.0f);
        polyline->set_vertex_color(k, GREEN);
    }
    return polyline;
}

::testing::AssertionResult sides_lit(const LineFrame& frame, const std::array<bool, 4>& lit)
{
    for (int s = 0; s < 4; ++s) {
        ::testing::AssertionResult result = frame.is(SIDE_PROBES[s][0], SIDE_PROBES[s][1], lit[s] ? GREEN : BLACK);
        if (!result)
            return result << " on side " << s;
    }
    return frame.is(MID, MID, BLACK) << " inside the square";
}

class PolylineGLTestBase : public gltest::LineSceneGLTest {
protected:
    // Lines, a strip and a loop over the same four corners light their own segments.
    void check_modes_light_their_segments()
    {
        const struct {
            const char* name;
            vyk::LINE_RENDER_MODE mode;
            std::array<bool, 4> lit;
        } cases[] = {
            {"lines", vyk::LINE_RENDER_MODE_LINES, {true, false, true, false}},
            {"strip", vyk::LINE_RENDER_MODE_LINE_STRIP, {true, true, true, false}},
            {"loop", vyk::LINE_RENDER_MODE_LINE_LOOP, {true, true, true, true}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            clear();
            std::unique_ptr<Polyline, Kill> polyline = square(renderer_, c.mode);
            polyline->render(renderer_, nullptr);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_TRUE(sides_lit(LineFrame(), c.lit));
        }
    }

    // A range set on the store as a script may set it: the draw keeps within the vertices and
    // the store keeps the range as it was set.
    void check_store_range_is_drawn_within_the_vertices()
    {
        const struct {
            const char* name;
            int first;
            int count;
            std::array<bool, 4> lit;
        } cases[] = {
            {"(-5, 100)", -5, 100, {true, false, true, false}},
            {"(2, 100)", 2, 100, {false, false, true, false}},
            {"(0, -3)", 0, -3, {false, false, false, false}},
            {"(9, 2)", 9, 2, {false, false, false, false}},
        };
        std::unique_ptr<Polyline, Kill> polyline = square(renderer_, vyk::LINE_RENDER_MODE_LINES);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            clear();
            polyline->get_polyline_data()->set_vertex_draw_range(c.first, c.count);
            polyline->render(renderer_, nullptr);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_TRUE(sides_lit(LineFrame(), c.lit));
            EXPECT_EQ(polyline->get_vertex_start_offset(), c.first);
            EXPECT_EQ(static_cast<int32_t>(polyline->get_polyline_data()->draw_range_count), c.count);
        }
    }

};

class PolylineGLTest : public PolylineGLTestBase {
protected:
    void SetUp() override
    {
        PolylineGLTestBase::SetUp();
        start(3);
    }
};

// On the GL 2.1 test entry: GLSL 1.20 only.
class PolylineGL21Test : public PolylineGLTestBase {
protected:
    void SetUp() override
    {
        PolylineGLTestBase::SetUp();
        start(2);
    }
};

TEST_F(PolylineGLTest, LinesAStripAndALoopLightTheirSegments)
{
    check_modes_light_their_segments();
}

TEST_F(PolylineGL21Test, LinesAStripAndALoopLightTheirSegments)
{
    check_modes_light_their_segments();
}

TEST_F(PolylineGLTest, AStoreRangeBeyondTheVerticesDrawsOnlyTheVertices)
{
    check_store_range_is_drawn_within_the_vertices();
}

TEST_F(PolylineGL21Test, AStoreRangeBeyondTheVerticesDrawsOnlyTheVertices)
{
    check_store_range_is_drawn_within_the_vertices();
}

// Lit pixels along the column x (or the row y) through the middle of a line.
int lit_run(const LineFrame& frame, bool column, int at, const vec4& colour)
{
    int lit = 0;
    for (int i = 0; i < VIEW_SIZE; ++i) {
        const int x = column ? at : i;
        const int y = column ? i : at;
        if (!frame.is_lit(x, y))
            continue;
        ++lit;
        EXPECT_TRUE(frame.is(x, y, colour));
    }
    return lit;
}

TEST_F(PolylineGLTest, AWideLineIsItsWidthInPixelsAcrossInItsVertexColours)
{
    const struct {
        const char* name;
        bool horizontal;
        vec4 colour;
    } cases[] = {
        {"along x", true, YELLOW},
        {"along y", false, CYAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        std::unique_ptr<Polyline, Kill> line(new Polyline, Kill{renderer_});
        ASSERT_TRUE(line->wideline_initialize(renderer_, 10, 6.0f));
        ASSERT_TRUE(line->wideline_bind_gpu_program(renderer_)) << "the program compiled and linked";
        for (int p : {8, 24, 40, 56}) {
            const float along = ndc(p);
            const float across = ndc(MID);
            line->wideline_add_point(c.horizontal ? vec4(along, across, 0, 1) : vec4(across, along, 0, 1), c.colour);
        }
        line->render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const LineFrame frame;
        // Across the line at two places along it; nothing lit beyond its ends.
        for (int at : {16, 44}) {
            SCOPED_TRACE(at);
            const int across = lit_run(frame, c.horizontal, at, c.colour);
            EXPECT_GE(across, 5);
            EXPECT_LE(across, 7);
        }
        const int beyond_end = 60;
        EXPECT_FALSE(c.horizontal ? frame.is_lit(beyond_end, MID) : frame.is_lit(MID, beyond_end));
    }
}

TEST_F(PolylineGL21Test, TheWideLineProgramIsRefusedAndTheRefusalIsLogged)
{
    LogCapture log;
    Polyline line;
    EXPECT_TRUE(line.wideline_initialize(renderer_, 10, 6.0f)) << "the vertices are allocated all the same";
    EXPECT_FALSE(line.wideline_bind_gpu_program(renderer_)) << "no program kept";
    EXPECT_FALSE(line.wideline_set_line_width(renderer_, 3.0f));
    EXPECT_FALSE(line.wideline_initialize_gpu_program(renderer_));
    EXPECT_EQ(vyk::GpuProgramMgr::get()->get_resource("pliv_wideline_program"), nullptr);
    bool reported = false;
    for (const std::string& line_text : log.lines())
        reported = reported || line_text.find("GPU program pliv_wideline_program is not available") != std::string::npos;
    EXPECT_TRUE(reported);
    line._cleanup(renderer_);
}

}  // namespace

}  // namespace polyline_gl_test
