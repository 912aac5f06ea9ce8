// Wire shapes drawn on real contexts: a grid lights its border, axes and subdivision lines in
// their colours and leaves its cells dark; a sphere lights its three rings, each in its axis's
// colour. The view is identity-projected, and each object sits half a pixel off the origin so
// that its lines run along pixel centres.
#include <memory>

#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/scene/grid.h"
#include "core/scene/sphere.h"
#include "tests/core/renderer_gl/line_scene_gl_fixture.h"

namespace wire_shapes_gl_test {

namespace {

using gltest::LineFrame;
using gltest::VIEW_SIZE;
using vyk::vec4;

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

class WireShapesGLTestBase : public gltest::LineSceneGLTest {
protected:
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
        const LineFrame frame;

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
            EXPECT_TRUE(frame.is(l.at, 20, l.lines_along_y));
            EXPECT_TRUE(frame.is(20, l.at, l.lines_along_x));
        }
        for (int cell : {20, 28, 36, 44})
            EXPECT_TRUE(frame.is(cell, cell, BLACK)) << "inside a cell";
        EXPECT_TRUE(frame.is(8, 8, BLACK)) << "outside the grid";
        EXPECT_TRUE(frame.is(56, 32, BLACK)) << "beyond the X axis's end";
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
        const LineFrame frame;

        EXPECT_TRUE(frame.is(24, CENTRE, GREEN));
        EXPECT_TRUE(frame.is(40, CENTRE, GREEN));
        EXPECT_TRUE(frame.is(CENTRE, 24, RED));
        EXPECT_TRUE(frame.is(CENTRE, 40, RED));
        // The circle crosses column 40 about 14 pixels above and below the centre, and
        // nothing but the circle lies there.
        for (int direction : {1, -1}) {
            SCOPED_TRACE(direction);
            int lit = 0;
            for (int d = 2; d < CENTRE; ++d) {
                const int y = CENTRE + direction * d;
                if (!frame.is_lit(40, y))
                    continue;
                ++lit;
                EXPECT_TRUE(frame.is(40, y, BLUE));
                EXPECT_NEAR(d, 14, 1);
            }
            EXPECT_GE(lit, 1);
        }
        EXPECT_TRUE(frame.is(40, 40, BLACK)) << "inside the circle, off the rings";
        EXPECT_TRUE(frame.is(56, CENTRE, BLACK)) << "beyond the radius";
    }

};

class WireShapesGLTest : public WireShapesGLTestBase {
protected:
    void SetUp() override
    {
        WireShapesGLTestBase::SetUp();
        start(3);
    }
};

// On the GL 2.1 test entry: GLSL 1.20 only.
class WireShapesGL21Test : public WireShapesGLTestBase {
protected:
    void SetUp() override
    {
        WireShapesGLTestBase::SetUp();
        start(2);
    }
};

TEST_F(WireShapesGLTest, AGridLightsItsBorderAxesAndSubdivisionsInTheirColours) { check_grid_lights_its_lines(); }

TEST_F(WireShapesGL21Test, AGridLightsItsBorderAxesAndSubdivisionsInTheirColours) { check_grid_lights_its_lines(); }

TEST_F(WireShapesGLTest, ASphereLightsItsThreeRingsInTheirAxisColours) { check_sphere_lights_its_rings(); }

TEST_F(WireShapesGL21Test, ASphereLightsItsThreeRingsInTheirAxisColours) { check_sphere_lights_its_rings(); }

}  // namespace

}  // namespace wire_shapes_gl_test
