// The default camera creators on a real headless 800 by 600 window rendered by the test thread:
// the projection, viewport and view they build from the window's size, and what binding the
// camera leaves in the GL context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/host/capi/capi_gl_window.h"

namespace capi_camera_gl_test {

namespace {

// The expected numbers below are worked out from this size: half extents of 400 and 300, and an
// aspect of 1.3333334.
const int WIDTH = 800;
const int HEIGHT = 600;

// Copies the matrix into an array, which compares element by element and is printed in full when a
// test fails.
std::array<float, 16> values(const vyk::mat4& m)
{
    std::array<float, 16> out;
    for (int i = 0; i < 16; ++i)
        out[i] = m.m[i];
    return out;
}

// Fit only for queries that give four integers, such as the viewport and the scissor box; a query
// with more would write past the array.
std::array<GLint, 4> gl_rectangle(GLenum which)
{
    std::array<GLint, 4> box{};
    glGetIntegerv(which, box.data());
    return box;
}

class CapiCameraGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // A fatal check inside open_window only leaves that function. The wrapper stops the set-up
        // as well, before the missing window is used.
        ASSERT_NO_FATAL_FAILURE(open_window("camera", WIDTH, HEIGHT));
        // A window manager or driver may grant another size, and every number in the tests would
        // then be off.
        ASSERT_EQ(window->get_width(), WIDTH);
        ASSERT_EQ(window->get_height(), HEIGHT);
    }

    // Looks only in the window, and a failed lookup stays null through the cast, so the tests
    // check it before use.
    vyk::Camera* camera(int id) { return static_cast<vyk::Camera*>(window->fetch_VYK_camera(id)); }

};

// Compares the camera's own state first, then what binding it does to the GL context.
TEST_F(CapiCameraGL, TheDefaultOrthographicCameraCoversTheWindowPixelForPixel)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho_Default_Settings(&id), 1);
    vyk::Camera* ortho = camera(id);
    ASSERT_NE(ortho, nullptr);

    vyk::Camera expected;
    // Half of 800 and of 600 to each side of the centre makes one unit one pixel. Both matrices
    // come from the same arithmetic, so they are compared exactly.
    expected.build_projection_ortho(-400.0f, 400.0f, -300.0f, 300.0f, 1.0f, -1.0f, true);
    EXPECT_TRUE(ortho->is_ortho_projection());
    EXPECT_EQ(values(*ortho->get_projection_matrix()), values(*expected.get_projection_matrix()));
    const vyk::Viewport* viewport = ortho->get_viewport();
    EXPECT_EQ((std::array<int, 4>{viewport->x, viewport->y, viewport->width, viewport->height}),
              (std::array<int, 4>{0, 0, WIDTH, HEIGHT}));
    EXPECT_EQ(ortho->get_position(), vyk::vec4(0.0f, 0.0f, 1.0f, 1.0f));

    // Values the camera can't have, so the full window rectangles below can only come from the
    // bind.
    glViewport(1, 2, 3, 4);
    glScissor(1, 2, 3, 4);
    ASSERT_EQ(qoz_camera_bind(0, id), 1);
    EXPECT_EQ(gl_rectangle(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, WIDTH, HEIGHT}));
    EXPECT_EQ(gl_rectangle(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, 0, WIDTH, HEIGHT}));
}

// The six numbers after the id are the position (0, 2, 10) and the point looked at (0, 2, 0).
TEST_F(CapiCameraGL, TheDefaultPerspectiveCameraTakesTheWindowsAspect)
{
    int id = 0;
    ASSERT_EQ(
        QOZ_C_Camera_Create_Perspective_Default_Settings(&id, 0.0f, 2.0f, 10.0f, 0.0f, 2.0f, 0.0f),
        1);
    vyk::Camera* persp = camera(id);
    ASSERT_NE(persp, nullptr);

    EXPECT_TRUE(persp->is_perspective_projection());
    EXPECT_EQ(persp->get_fov(), 60.0f);
    // 800 / 600 as a float.
    EXPECT_FLOAT_EQ(persp->get_aspect(), 1.3333334f);
    EXPECT_EQ(persp->get_znear(), 1.0f);
    EXPECT_EQ(persp->get_zfar(), 1000.0f);
    vyk::Camera expected;
    expected.build_projection_persp(60.0f, 800.0f / 600.0f, 1.0f, 1000.0f, true);
    EXPECT_EQ(values(*persp->get_projection_matrix()), values(*expected.get_projection_matrix()));
    const vyk::Viewport* viewport = persp->get_viewport();
    EXPECT_EQ((std::array<int, 4>{viewport->x, viewport->y, viewport->width, viewport->height}),
              (std::array<int, 4>{0, 0, WIDTH, HEIGHT}));

    float x = 0, y = 0, z = 0;
    ASSERT_EQ(qoz_camera_get_position(id, x, y, z), 1);
    EXPECT_EQ((std::array<float, 3>{x, y, z}), (std::array<float, 3>{0.0f, 2.0f, 10.0f}));
    // The view is a unit direction: (0, 2, 0) minus (0, 2, 10) is (0, 0, -10), which becomes (0,
    // 0, -1).
    ASSERT_EQ(qoz_camera_get_view(id, x, y, z), 1);
    EXPECT_NEAR(x, 0.0f, 1e-6);
    EXPECT_NEAR(y, 0.0f, 1e-6);
    EXPECT_NEAR(z, -1.0f, 1e-6) << "looking at the point from the position";
    ASSERT_EQ(qoz_camera_get_up(id, x, y, z), 1);
    EXPECT_NEAR(x, 0.0f, 1e-6);
    EXPECT_NEAR(y, 1.0f, 1e-6);
    EXPECT_NEAR(z, 0.0f, 1e-6);

    glViewport(1, 2, 3, 4);
    ASSERT_EQ(qoz_camera_bind(0, id), 1);
    EXPECT_EQ(gl_rectangle(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, WIDTH, HEIGHT}));
}

}  // namespace

}  // namespace capi_camera_gl_test
