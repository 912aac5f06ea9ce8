// Mini splines drawn on real contexts: the sampled curve lights its pixels from the first key's
// time on, and a clean-up with the renderer leaves none of its GL buffers behind.
#include <memory>

#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/scene/mini_spline.h"
#include "core/scene/polyline.h"
#include "core/scene/polyline_data.h"
#include "tests/core/renderer_gl/line_scene_gl_fixture.h"

namespace mini_spline_gl_test {

namespace {

using gltest::LineFrame;
using gltest::ndc;
using vyk::MiniSpline;
using vyk::vec4;

const vec4 WHITE(1, 1, 1, 1);

const int ROW = 40;
const int FIRST = 8;
const int LAST = 56;

struct Release {
    void operator()(vyk::Node* node) const { node->release(renderer, nullptr); }
    vyk::Renderer* renderer;
};

class MiniSplineGLTestBase : public gltest::LineSceneGLTest {
protected:
    std::unique_ptr<MiniSpline, Release> make_spline()
    {
        std::unique_ptr<MiniSpline, Release> spline(new MiniSpline, Release{renderer_});
        spline->add_ref();
        add_keys(*spline);
        return spline;
    }

    // Along row 40 from pixel 8 to 56, over t from 0 to 1: samples stop short of the last key.
    static void add_keys(MiniSpline& spline)
    {
        spline.add_keyframe(0.0f, ndc(FIRST), ndc(ROW), 0.0f);
        spline.add_keyframe(0.5f, ndc((FIRST + LAST) / 2), ndc(ROW), 0.0f);
        spline.add_keyframe(1.0f, ndc(LAST), ndc(ROW), 0.0f);
    }

    // The first render makes the curve; white vertices show it on a clear view at the next.
    void render_white(MiniSpline& spline)
    {
        spline.render(renderer_, nullptr);
        spline.get_polyline()->set_vertices_color(WHITE, nullptr);
        clear();
        spline.render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    static ::testing::AssertionResult curve_lit(const LineFrame& frame)
    {
        for (int x : {FIRST + 1, 20, 32, 44, LAST - 2}) {
            ::testing::AssertionResult lit = frame.is(x, ROW, WHITE);
            if (!lit)
                return lit;
        }
        return frame.lit_only_where([](int x, int y) { return y == ROW && x >= FIRST && x <= LAST; });
    }

    void check_curve_lights_its_pixels()
    {
        std::unique_ptr<MiniSpline, Release> spline = make_spline();
        render_white(*spline);
        EXPECT_TRUE(curve_lit(LineFrame()));
    }

    void check_clean_up_leaves_no_gl_buffer()
    {
        std::unique_ptr<MiniSpline, Release> spline = make_spline();
        render_white(*spline);
        vyk::PolylineData* store = spline->get_polyline()->get_polyline_data();
        const unsigned int vertex_buffer = store->vb()->buffer_object;
        const unsigned int vertex_array = store->vertex_array_object;
        ASSERT_NE(vertex_buffer, 0u);
        ASSERT_FALSE(gl_buffers_gone(vertex_buffer, vertex_array));

        EXPECT_TRUE(spline->cleanup(renderer_, nullptr));
        EXPECT_TRUE(gl_buffers_gone(vertex_buffer, vertex_array));
        EXPECT_EQ(spline->get_polyline(), nullptr);

        // Drawn again from new keys through a new polyline.
        add_keys(*spline);
        render_white(*spline);
        EXPECT_TRUE(curve_lit(LineFrame()));
    }
};

class MiniSplineGLTest : public MiniSplineGLTestBase {
protected:
    void SetUp() override
    {
        MiniSplineGLTestBase::SetUp();
        start(3);
    }
};

class MiniSplineGL21Test : public MiniSplineGLTestBase {
protected:
    void SetUp() override
    {
        MiniSplineGLTestBase::SetUp();
        start(2);
    }
};

TEST_F(MiniSplineGLTest, TheSampledCurveLightsItsPixels) { check_curve_lights_its_pixels(); }

TEST_F(MiniSplineGL21Test, TheSampledCurveLightsItsPixels) { check_curve_lights_its_pixels(); }

TEST_F(MiniSplineGLTest, ACleanUpWithTheRendererLeavesNoGlBuffer) { check_clean_up_leaves_no_gl_buffer(); }

TEST_F(MiniSplineGL21Test, ACleanUpWithTheRendererLeavesNoGlBuffer) { check_clean_up_leaves_no_gl_buffer(); }

}  // namespace

}  // namespace mini_spline_gl_test
