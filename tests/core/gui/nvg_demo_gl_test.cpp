// The demo drawings on the real GL 3 back end, read back on a view as large as the demo's
// layout needs.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/gui/nvg_demo.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace vyk {
namespace {

using Rgb = std::array<int, 3>;

const int VIEW_WIDTH = 800;
const int VIEW_HEIGHT = 480;

// A frame read back with the layer's origin, the top left.
class DemoFrame {
public:
    DemoFrame() : rgba_(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT * 4)
    {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }

    Rgb at(int x, int y) const
    {
        const unsigned char* p = &rgba_[((VIEW_HEIGHT - 1 - y) * VIEW_WIDTH + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    ::testing::AssertionResult near(int x, int y, Rgb expected, int tolerance) const
    {
        const Rgb got = at(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - expected[c]) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is (" << got[0] << ", " << got[1]
                       << ", " << got[2] << "), not (" << expected[0] << ", " << expected[1]
                       << ", " << expected[2] << ")";
        return ::testing::AssertionSuccess();
    }

private:
    std::vector<unsigned char> rgba_;
};

class NvgDemoGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        platform::GLView* view =
            platform::gl_view_create("vector demo", 0, 0, VIEW_WIDTH, VIEW_HEIGHT, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        views_.push_back(view);
        renderer_ = make_renderer();
        RenderWindow* window = renderer_->render_window_create();
        RenderWindowData data = gltest::window_data(view, 3);
        data.width = VIEW_WIDTH;
        data.height = VIEW_HEIGHT;
        ASSERT_TRUE(renderer_->render_window_initialize(window, &data, nullptr));
        ASSERT_TRUE(renderer_->start());
        clear();
    }

    void clear()
    {
        glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
};

// Each point is a light dot on a coloured ring, where (1 + sin C) / 2 puts it at t = 0.
TEST_F(NvgDemoGLTest, TheGraphsPointsAreDrawnWhereTheirWavesStart)
{
    ASSERT_TRUE(_gl_init_func_pointers(renderer_));
    NVGcontext* ctx = nvgCreateGL3(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
    ASSERT_NE(ctx, nullptr);
    const float x = 20, y = 20, w = 500, h = 200;
    nvgBeginFrame(ctx, VIEW_WIDTH, VIEW_HEIGHT, 1);
    NVG_drawGraph(ctx, x, y, w, h, 0);
    nvgEndFrame(ctx);
    const DemoFrame frame;
    nvgDeleteGL3(ctx);

    const float third_constants[6] = {0.44f, 1.55f, 1.24f, 0.14f, 0.3f, 0.6f};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const float px = x + k * w / 5;
        const float py = y + h * (1 + std::sin(third_constants[k])) / 2 * 0.8f;
        const int ix = static_cast<int>(std::floor(px));
        const int iy = static_cast<int>(std::floor(py));
        EXPECT_TRUE(frame.near(ix, iy, {220, 220, 220}, 4));
        EXPECT_TRUE(frame.near(static_cast<int>(std::lround(px + 2.5f)), iy, {0, 160, 192}, 12));
    }
}

}  // namespace
}  // namespace vyk
