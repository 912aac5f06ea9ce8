// Wire shapes drawn on real contexts: a grid lights its border, axes and subdivision lines in
// their colours and leaves its cells dark; a sphere lights its three rings, each in its axis's
// colour. The view is identity-projected, and each object sits half a pixel off the origin so
// that its lines run along pixel centres.
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/mat4.h"
#include "core/foundation/node.h"
#include "core/foundation/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/scene/grid.h"
#include "core/scene/sphere.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::gl_int;
using gltest::VIEW_SIZE;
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
const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 BLUE(0, 0, 1, 1);
const vec4 YELLOW(1, 1, 0, 1);

// Half a pixel in clip space: pixel p's centre is at (p + 0.5) / 32 - 1, so an object placed
// here puts its point 0 on the centre of pixel 32 and each 1 / 32 one pixel further.
const float HALF_PIXEL = 1.0f / VIEW_SIZE;
const float PIXEL = 2.0f / VIEW_SIZE;
const int CENTRE = VIEW_SIZE / 2;

struct Release {
    void operator()(vyk::Node* node) const { node->release(renderer, nullptr); }
    vyk::Renderer* renderer;
};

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

class WireShapesGLTestBase : public gltest::RendererGLTest {
protected:
    void start(int major, const char* vertex, const char* fragment, const char* program_name)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr);
        renderer_->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
        renderer_->set_depth_test_state(false);
        ASSERT_TRUE(renderer_->set_viewport(nullptr, 0, 0, VIEW_SIZE, VIEW_SIZE));
        renderer_->set_projection_matrix(vyk::mat4(), false);
        renderer_->set_view_matrix(vyk::mat4(), false);
        renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer_, vertex, fragment, nullptr, nullptr, nullptr, nullptr, program_name);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
        ASSERT_TRUE(program->bind(renderer_));
    }

    // A grid 32 pixels across in 4 subdivisions, stood up to face the view: its lines at
    // pixels 16 (border), 24, 32 (axis), 40 and 48 (border) each way.
    void check_grid_lights_its_lines()
    {
        std::unique_ptr<vyk::Grid, Release> grid(new vyk::Grid, Release{renderer_});
        grid->add_ref();
        grid->set_size(32 * PIXEL, 32 * PIXEL);
        grid->set_num_subdiv(4, 4);
        grid->set_lines_color(GREEN.x, GREEN.y, GREEN.z, GREEN.w);
        grid->set_orientation_euler_xyz(90, 0, 0);
        grid->set_position(HALF_PIXEL, HALF_PIXEL, 0);
        grid->render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Frame frame = read_frame();

        // Probed between the crossings: across the lines parallel to the view's y at row 20,
        // across the others at column 20.
        const struct {
            int at;
            vec4 lines_along_y, lines_along_x;
        } lines[] = {
            {16, YELLOW, YELLOW}, {24, GREEN, GREEN}, {32, BLUE, RED}, {40, GREEN, GREEN}, {48, YELLOW, YELLOW},
        };
        for (const auto& l : lines) {
            SCOPED_TRACE(l.at);
            EXPECT_TRUE(pixel_is(frame, l.at, 20, l.lines_along_y));
            EXPECT_TRUE(pixel_is(frame, 20, l.at, l.lines_along_x));
        }
        for (int cell : {20, 28, 36, 44})
            EXPECT_TRUE(pixel_is(frame, cell, cell, BLACK)) << "inside a cell";
        EXPECT_TRUE(pixel_is(frame, 8, 8, BLACK)) << "outside the grid";
        EXPECT_TRUE(pixel_is(frame, 56, 32, BLACK)) << "beyond the X axis's end";
    }

    // A sphere of radius 16 pixels in axis colours: the flat ring seen edge-on along row 32,
    // the ring turned about X a full circle, the ring turned about Z edge-on along column 32.
    void check_sphere_lights_its_rings()
    {
        std::unique_ptr<vyk::Sphere, Release> sphere(new vyk::Sphere, Release{renderer_});
        sphere->add_ref();
        sphere->set_params(16 * PIXEL, 64, 1, 1, 1, 1);
        sphere->enable_rgb_color(true);
        ASSERT_TRUE(sphere->build(nullptr));
        sphere->set_position(HALF_PIXEL, HALF_PIXEL, 0);
        sphere->render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Frame frame = read_frame();

        EXPECT_TRUE(pixel_is(frame, 24, CENTRE, GREEN));
        EXPECT_TRUE(pixel_is(frame, 40, CENTRE, GREEN));
        EXPECT_TRUE(pixel_is(frame, CENTRE, 24, RED));
        EXPECT_TRUE(pixel_is(frame, CENTRE, 40, RED));
        // The circle crosses column 40 about 14 pixels above and below the centre, and
        // nothing but the circle lies there.
        for (int direction : {1, -1}) {
            SCOPED_TRACE(direction);
            int lit = 0;
            for (int d = 2; d < CENTRE; ++d) {
                const int y = CENTRE + direction * d;
                if (!is_lit(frame, 40, y))
                    continue;
                ++lit;
                EXPECT_TRUE(pixel_is(frame, 40, y, BLUE));
                EXPECT_NEAR(d, 14, 1);
            }
            EXPECT_GE(lit, 1);
        }
        EXPECT_TRUE(pixel_is(frame, 40, 40, BLACK)) << "inside the circle, off the rings";
        EXPECT_TRUE(pixel_is(frame, 56, CENTRE, BLACK)) << "beyond the radius";
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
};

class WireShapesGLTest : public WireShapesGLTestBase {
protected:
    void SetUp() override
    {
        WireShapesGLTestBase::SetUp();
        start(3, VERTEX_COLOUR_150, FRAGMENT_150, "wire_shapes_colour_150");
    }
};

// On the GL 2.1 test entry: GLSL 1.20 only.
class WireShapesGL21Test : public WireShapesGLTestBase {
protected:
    void SetUp() override
    {
        WireShapesGLTestBase::SetUp();
        start(2, VERTEX_COLOUR_120, FRAGMENT_120, "wire_shapes_colour_120");
        if (HasFatalFailure())
            return;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

TEST_F(WireShapesGLTest, AGridLightsItsBorderAxesAndSubdivisionsInTheirColours) { check_grid_lights_its_lines(); }

TEST_F(WireShapesGL21Test, AGridLightsItsBorderAxesAndSubdivisionsInTheirColours) { check_grid_lights_its_lines(); }

TEST_F(WireShapesGLTest, ASphereLightsItsThreeRingsInTheirAxisColours) { check_sphere_lights_its_rings(); }

TEST_F(WireShapesGL21Test, ASphereLightsItsThreeRingsInTheirAxisColours) { check_sphere_lights_its_rings(); }

}  // namespace
