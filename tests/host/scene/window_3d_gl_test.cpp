// A 3D window's camera tripod on real headless GL: drawn at first use with the window's own
// renderer, its x axis red to the right of the middle and its y axis green above it, in a GL 3.2
// core window and in a GL 2 one.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/renderer.h"
#include "core/scene/camera.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace {

const int SIZE = 64;

class Window3DTripodGL : public capitest::CapiGLTest, public ::testing::WithParamInterface<int> {};

// Lines are one pixel wide: a pixel of the colour within a pixel of (x, y).
bool lit_near(const std::vector<unsigned char>& rgba, int x, int y, const hosttest::Pixel& colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const hosttest::Pixel p = hosttest::pixel_of(rgba, SIZE, x + dx, y + dy);
            if (p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2])
                return true;
        }
    return false;
}

TEST_P(Window3DTripodGL, TheCameraTripodAnswersDrawnAndLightsItsAxes)
{
    ASSERT_NO_FATAL_FAILURE(open_window("tripod", SIZE, SIZE, GetParam()));
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(hosttest::lit_pixels(SIZE, SIZE).empty());

    vyk::Camera camera;
    EXPECT_TRUE(window->render_tripod_camera(&camera, 0, 0, SIZE, SIZE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<unsigned char> rgba = hosttest::read_pixels(SIZE, SIZE);
    // Seen from 3 units through 45°, a unit axis reaches 0.8 of the half view.
    EXPECT_TRUE(lit_near(rgba, 50, 32, hosttest::RED));
    EXPECT_TRUE(lit_near(rgba, 32, 50, hosttest::GREEN));
    EXPECT_FALSE(lit_near(rgba, 14, 32, hosttest::RED)) << "nothing left of the middle";
    EXPECT_FALSE(lit_near(rgba, 32, 14, hosttest::GREEN)) << "nothing below the middle";
    EXPECT_FALSE(lit_near(rgba, 61, 32, hosttest::RED)) << "nothing past the tip";
    EXPECT_GT(hosttest::lit_pixels(SIZE, SIZE).size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(GlVersions, Window3DTripodGL, ::testing::Values(3, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "GL" + std::to_string(info.param);
                         });

}  // namespace
