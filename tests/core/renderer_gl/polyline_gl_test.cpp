// Polylines drawn on real contexts: the segments of lines, a strip and a loop, a wide line
// widened by its built-in program to its width in pixels, a draw range beyond the vertices, and
// on the GL 2.1 entry the wide-line program refused and the refusal logged.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/mat4.h"
#include "core/foundation/node.h"
#include "core/foundation/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/scene/polyline.h"
#include "core/scene/polyline_data.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::gl_int;
using gltest::VIEW_SIZE;
using vyk::Polyline;
using vyk::vec4;

// Placed by the automatic matrix, coloured by the vertex colour.
const char* const VERTEX_COLOUR_150 =
    "#version 150\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; colour = qoz3d_Color; }\n";

const char* const FRAGMENT_150 =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(colour.rgb, 1.0); }\n";

const char* const VERTEX_COLOUR_120 =
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; colour = gl_Color; }\n";

const char* const FRAGMENT_120 =
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_FragColor = vec4(colour.rgb, 1.0); }\n";

const vec4 BLACK(0, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 YELLOW(1, 1, 0, 1);
const vec4 CYAN(0, 1, 1, 1);

struct Kill {
    void operator()(vyk::Node* node) const { node->kill(renderer, nullptr); }
    vyk::Renderer* renderer;
};

// The centre of pixel p in clip space (the view is identity-projected).
float ndc(int p) { return (static_cast<float>(p) + 0.5f) * 2.0f / VIEW_SIZE - 1.0f; }

typedef std::vector<unsigned char> Frame;

Frame read_frame()
{
    platform::gl_finish();
    Frame rgba(VIEW_SIZE * VIEW_SIZE * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

const unsigned char* pixel_at(const Frame& frame, int x, int y)
{
    return &frame[static_cast<size_t>((y * VIEW_SIZE + x) * 4)];
}

bool is_lit(const Frame& frame, int x, int y)
{
    const unsigned char* p = pixel_at(frame, x, y);
    return p[0] || p[1] || p[2];
}

// Each channel full (1) or empty (0).
::testing::AssertionResult pixel_is(const Frame& frame, int x, int y, const vec4& expected)
{
    const unsigned char* p = pixel_at(frame, x, y);
    const float wanted[3] = {expected.x, expected.y, expected.z};
    for (int c = 0; c < 3; ++c)
        if (wanted[c] > 0.5f ? p[c] < 250 : p[c] > 5)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ", "
                                                 << int(p[1]) << ", " << int(p[2]);
    return ::testing::AssertionSuccess();
}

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

::testing::AssertionResult sides_lit(const Frame& frame, const std::array<bool, 4>& lit)
{
    for (int s = 0; s < 4; ++s) {
        ::testing::AssertionResult result = pixel_is(frame, SIDE_PROBES[s][0], SIDE_PROBES[s][1], lit[s] ? GREEN : BLACK);
        if (!result)
            return result << " on side " << s;
    }
    return pixel_is(frame, MID, MID, BLACK) << " inside the square";
}

class PolylineGLTestBase : public gltest::RendererGLTest {
protected:
    void start(int major)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr);
        renderer_->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
        renderer_->set_depth_test_state(false);
        ASSERT_TRUE(renderer_->set_viewport(nullptr, 0, 0, VIEW_SIZE, VIEW_SIZE));
        renderer_->set_projection_matrix(vyk::mat4(), false);
        renderer_->set_view_matrix(vyk::mat4(), false);
        clear();
    }

    void clear() { renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f); }

    void bind_program(const char* vertex, const char* fragment, const char* name)
    {
        vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer_, vertex, fragment, nullptr, nullptr, nullptr, nullptr, name);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
        ASSERT_TRUE(program->bind(renderer_));
    }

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
            EXPECT_TRUE(sides_lit(read_frame(), c.lit));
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
            EXPECT_TRUE(sides_lit(read_frame(), c.lit));
            EXPECT_EQ(polyline->get_vertex_start_offset(), c.first);
            EXPECT_EQ(static_cast<int32_t>(polyline->get_polyline_data()->draw_range_count), c.count);
        }
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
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
        if (HasFatalFailure())
            return;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

TEST_F(PolylineGLTest, LinesAStripAndALoopLightTheirSegments)
{
    bind_program(VERTEX_COLOUR_150, FRAGMENT_150, "polyline_colour_150");
    check_modes_light_their_segments();
}

TEST_F(PolylineGL21Test, LinesAStripAndALoopLightTheirSegments)
{
    bind_program(VERTEX_COLOUR_120, FRAGMENT_120, "polyline_colour_120");
    check_modes_light_their_segments();
}

TEST_F(PolylineGLTest, AStoreRangeBeyondTheVerticesDrawsOnlyTheVertices)
{
    bind_program(VERTEX_COLOUR_150, FRAGMENT_150, "polyline_colour_150");
    check_store_range_is_drawn_within_the_vertices();
}

TEST_F(PolylineGL21Test, AStoreRangeBeyondTheVerticesDrawsOnlyTheVertices)
{
    bind_program(VERTEX_COLOUR_120, FRAGMENT_120, "polyline_colour_120");
    check_store_range_is_drawn_within_the_vertices();
}

// Lit pixels along the column x (or the row y) through the middle of a line.
int lit_run(const Frame& frame, bool column, int at, const vec4& colour)
{
    int lit = 0;
    for (int i = 0; i < VIEW_SIZE; ++i) {
        const int x = column ? at : i;
        const int y = column ? i : at;
        if (!is_lit(frame, x, y))
            continue;
        ++lit;
        EXPECT_TRUE(pixel_is(frame, x, y, colour));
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
        const Frame frame = read_frame();
        // Across the line at two places along it; nothing lit beyond its ends.
        for (int at : {16, 44}) {
            SCOPED_TRACE(at);
            const int across = lit_run(frame, c.horizontal, at, c.colour);
            EXPECT_GE(across, 5);
            EXPECT_LE(across, 7);
        }
        const int beyond_end = 60;
        EXPECT_FALSE(c.horizontal ? is_lit(frame, beyond_end, MID) : is_lit(frame, MID, beyond_end));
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
