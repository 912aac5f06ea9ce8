// Projection on a real headless window: a small square drawn through a camera whose viewport
// sits off the window's corner lights pixels around the very place that the projection of its
// centre names, under orthographic and perspective cameras alike.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_renderer.h"
#include "host/capi/capi_utils_picking.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_utils_picking_gl_test {

namespace {

const int VIEW = 128;
// The camera's viewport: 96 pixels square, 16 in from the left and 8 up from the bottom.
const int X0 = 16;
const int Y0 = 8;
const int SIDE = 96;

const char* const MVP_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\n";

class CapiPickingGL : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("picking", VIEW, VIEW)); }

    // Draws the mesh white on black through the camera and answers the mean of the lit
    // pixels' centres, in window pixels from the bottom-left corner.
    std::array<float, 2> drawn_centre(int mesh, int camera)
    {
        const std::string white = hosttest::solid_pixel_shader("1.0, 1.0, 1.0, 1.0");
        int program = 0;
        EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &program, "white", MVP_VERTEX_SHADER, white.c_str(),
                                          nullptr, nullptr, nullptr, nullptr),
                  1);
        glViewport(0, 0, VIEW, VIEW);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EXPECT_EQ(qoz_camera_bind(0, camera), 1);
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
        EXPECT_EQ(qoz_object_render(0, mesh), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const hosttest::PixelSet lit = hosttest::lit_pixels(VIEW, VIEW);
        EXPECT_GT(lit.size(), 16u) << "the square shows";
        float sx = 0;
        float sy = 0;
        for (const auto& [x, y] : lit) {
            sx += x + 0.5f;
            sy += y + 0.5f;
        }
        const float n = lit.empty() ? 1.0f : static_cast<float>(lit.size());
        return {sx / n, sy / n};
    }
};

struct Scene {
    const char* name;
    bool perspective;
    std::array<float, 3> position;
};

// The square faces the camera, so its picture is a square too, centred where its centre
// projects. Without the division by w a perspective camera would put that place off by the
// point's distance as a factor.
TEST_F(CapiPickingGL, TheProjectedCentreOfASquareIsWhereItIsDrawn)
{
    const std::vector<Scene> scenes = {
        {"orthographic, at the origin", false, {0, 0, 0}},
        {"orthographic, off the axis", false, {1.25f, -0.75f, -3}},
        {"perspective, off the axis", true, {3, 2, 0}},
        {"perspective, farther and to the other side", true, {-4, -1.5f, -5}},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        int camera = 0;
        if (s.perspective)
            ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60, 1, 1, 100), 1);
        else
            ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -4, 4, -4, 4, 1, 100), 1);
        ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, X0, Y0, SIDE, SIDE), 1);
        ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 10), 1);
        ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, 0, 1), 1);
        int square = 0;
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &square, 1.5f, 1.5f), 1);
        ASSERT_EQ(QOZ_C_Object_Set_Position(square, s.position[0], s.position[1], s.position[2]),
                  1);

        const std::array<float, 2> drawn = drawn_centre(square, camera);
        const float origin[4] = {0, 0, 0, 1};
        const float world[4] = {s.position[0], s.position[1], s.position[2], 1};
        std::array<float, 2> own = {-1, -1};
        std::array<float, 2> placed = {-1, -1};
        ASSERT_EQ(qoz_utils_project_3d_to_2d_v1(camera, square, origin, own.data()), 1);
        ASSERT_EQ(qoz_utils_project_3d_to_2d_v2(camera, world, placed.data()), 1);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(own[i], drawn[i], 0.75f) << "object frame, coordinate " << i;
            EXPECT_NEAR(placed[i], drawn[i], 0.75f) << "world, coordinate " << i;
        }
    }
}

// Clip (0, 0) is the middle of the viewport and clip (-1, -1) its lower-left corner, wherever
// the viewport sits in the window.
TEST_F(CapiPickingGL, OrthographicProjectionSpansTheCamerasViewport)
{
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -4, 4, -4, 4, 1, 100), 1);
    ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, X0, Y0, SIDE, SIDE), 1);
    ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 10), 1);
    ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, 0, 1), 1);
    const struct {
        std::array<float, 4> point;
        std::array<float, 2> window;
    } cases[] = {
        {{0, 0, 0, 1}, {X0 + SIDE / 2.0f, Y0 + SIDE / 2.0f}},
        {{-4, -4, 0, 1}, {X0, Y0}},
        {{4, 4, -7, 1}, {X0 + SIDE, Y0 + SIDE}},
        {{2, -2, 0, 1}, {X0 + SIDE * 0.75f, Y0 + SIDE * 0.25f}},
    };
    for (const auto& c : cases) {
        std::array<float, 2> out = {-1, -1};
        ASSERT_EQ(qoz_utils_project_3d_to_2d_v2(camera, c.point.data(), out.data()), 1);
        EXPECT_NEAR(out[0], c.window[0], 1e-3f) << "point " << c.point[0] << ", " << c.point[1];
        EXPECT_NEAR(out[1], c.window[1], 1e-3f) << "point " << c.point[0] << ", " << c.point[1];
    }
}

}  // namespace

}  // namespace capi_utils_picking_gl_test
