// The fixed-function gate of the OpenGL renderer on real contexts. A core profile has no
// fixed-function pipeline: every fixed-function operation of the table, and the fixed-function
// part of the others, is refused there with no GL error left for the next check, and said once
// per window and call. On a compatibility context the same calls still draw.
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer_polygon_face.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace renderer_opengl_fixed_function_test {

namespace {

using gltest::drain_gl_errors;
using gltest::InspectableRenderer;

const GLenum NO_ERROR = GL_NO_ERROR;

// The operation with a value-initialised argument of each parameter's type: zeros, null
// pointers, the first enumerator. What the arguments are does not matter to a refusal.
template <class C, class... A>
bool call_with_zeros(vyk::Renderer& renderer, bool (C::*operation)(A...))
{
    return (renderer.*operation)(std::decay_t<A>{}...);
}

struct RefusedCall {
    // As the refusal names it.
    std::string name;
    std::function<bool(vyk::Renderer&)> call;
};

// Every fixed-function row of the table, so that a new row is held to the gate too, and the
// named states of the fixed-function pipeline.
std::vector<RefusedCall> refused_calls()
{
    std::vector<RefusedCall> calls = {
#define VYK_RENDERER_OP(result, name, params, args, answer)
#define VYK_RENDERER_FIXED_FUNCTION_OP(result, name, params, args, answer) \
    {#name, [](vyk::Renderer& r) { return call_with_zeros(r, &vyk::Renderer::name); }},
#include "core/foundation/renderer_ops.def"
    };
    for (const char* state : {"GL_LIGHTING", "GL_LIGHT0", "GL_TEXTURE_2D"}) {
        calls.push_back({std::string("enable_state(") + state + ")",
                         [state](vyk::Renderer& r) { return r.enable_state(state); }});
        calls.push_back({std::string("disable_state(") + state + ")",
                         [state](vyk::Renderer& r) { return r.disable_state(state); }});
    }
    return calls;
}

std::string refusal(const std::string& call)
{
    return " - " + call + ": a core-profile context has no fixed-function pipeline - refused in "
                          "this window";
}

vyk::mat4 translation(float x, float y)
{
    vyk::mat4 m;
    m.init_translate(x, y, 0.0f);
    return m;
}

std::vector<float> elements(const vyk::mat4& m) { return std::vector<float>(m.m, m.m + 16); }

class FixedFunctionCoreProfileTest : public gltest::RendererGLTest {};

TEST_F(FixedFunctionCoreProfileTest, EveryFixedFunctionCallIsRefusedWithoutAGLErrorAndSaidOncePerWindow)
{
    const std::vector<RefusedCall> calls = refused_calls();
    ASSERT_GT(calls.size(), 20u);
    LogCapture log;
    for (int window = 0; window < 2; ++window) {
        InspectableRenderer* renderer = start_renderer(3);
        ASSERT_NE(renderer, nullptr) << platform::last_error();
        ASSERT_TRUE(renderer->state().core_profile);
        drain_gl_errors();
        // Scripts make these calls every frame.
        for (int frame = 0; frame < 3; ++frame)
            for (const RefusedCall& c : calls) {
                EXPECT_FALSE(c.call(*renderer)) << c.name;
                EXPECT_EQ(glGetError(), NO_ERROR) << c.name << ", window " << window;
            }
    }
    for (const RefusedCall& c : calls)
        EXPECT_EQ(log.count_containing(refusal(c.name)), 2u) << c.name;
    EXPECT_EQ(log.count_containing("a core-profile context has no fixed-function pipeline"),
              2 * calls.size());
}

// The rest of these operations needs no fixed-function pipeline: it is done, and only the
// fixed-function part is refused.
TEST_F(FixedFunctionCoreProfileTest, TheFixedFunctionPartOfAWiderCallIsRefusedAndTheRestIsDone)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr) << platform::last_error();
    drain_gl_errors();
    LogCapture log;
    const vyk::mat4 projection = translation(0.25f, 0.0f);
    const vyk::mat4 view = translation(0.0f, 0.5f);
    for (int frame = 0; frame < 2; ++frame) {
        renderer->set_projection_matrix(projection, true);
        renderer->set_view_matrix(view, true);
        EXPECT_EQ(glGetError(), NO_ERROR);
    }
    EXPECT_EQ(elements(renderer->get_projection_matrix()), elements(projection));
    EXPECT_EQ(elements(renderer->get_view_matrix()), elements(view));
    EXPECT_EQ(log.count_containing(refusal("set_projection_matrix")), 1u);
    EXPECT_EQ(log.count_containing(refusal("set_view_matrix")), 1u);

    // A state of the core profile is switched as before, and a name the renderer does not know
    // changes nothing without a refusal.
    EXPECT_TRUE(renderer->enable_state("GL_BLEND"));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(renderer->disable_state("GL_BLEND"));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(renderer->enable_state("GL_NOT_A_STATE"));
    EXPECT_EQ(glGetError(), NO_ERROR);
    EXPECT_EQ(log.count_containing("a core-profile context"), 2u);
}

// ---- Mesa's newest compatibility context (a GL 2 request) ----

class FixedFunctionCompatibilityTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2);
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        ASSERT_FALSE(renderer_->state().core_profile);
        renderer_->set_depth_test_state(false);
        renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
        drain_gl_errors();
    }

    std::array<int, 4> pixel(int x, int y)
    {
        glFinish();
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    InspectableRenderer* renderer_ = nullptr;
};

// The same calls the core profile refuses draw here: a line through matrices loaded by the
// renderer, lit by the light and material it set once lighting is switched on by name.
TEST_F(FixedFunctionCompatibilityTest, MatricesLinesLightsAndNamedStatesDraw)
{
    LogCapture log;
    const vyk::mat4 identity;
    // The view moves everything right by a quarter of the view: 16 of its 64 pixels.
    const vyk::mat4 view = translation(0.5f, 0.0f);
    EXPECT_TRUE(renderer_->gl2_matrix_load(identity.ptr(), view.ptr(), nullptr, nullptr));
    const float y = (32.5f / gltest::VIEW_SIZE) * 2.0f - 1.0f;
    const vyk::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const vyk::vec4 from(-1.0f, y, 0.0f, 1.0f), to(0.0f, y, 0.0f, 1.0f);
    EXPECT_TRUE(renderer_->render_line(from, red, to, red));
    const std::array<int, 4> lit_red{255, 0, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(pixel(40, 32), lit_red) << "moved right by the loaded view";
    EXPECT_EQ(pixel(8, 32), black) << "left of the moved line";

    // A green light straight down the view axis onto a white material: the line turns green.
    const vyk::vec4 none(0.0f, 0.0f, 0.0f, 1.0f), green(0.0f, 1.0f, 0.0f, 1.0f),
        white(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(renderer_->light_set_colors(0, none, green, none));
    EXPECT_TRUE(renderer_->light_set_position(0, vyk::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(renderer_->material_set_colors(none, white, none, 1.0f));
    EXPECT_TRUE(renderer_->enable_state("GL_LIGHTING"));
    EXPECT_TRUE(renderer_->enable_state("GL_LIGHT0"));
    renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(renderer_->render_line(from, red, to, red));
    EXPECT_EQ(pixel(40, 32), (std::array<int, 4>{0, 255, 0, 255}));

    EXPECT_TRUE(renderer_->disable_state("GL_LIGHTING"));
    renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(renderer_->gl2_matrix_load_identity(false, true, false));
    EXPECT_TRUE(renderer_->render_line(from, red, to, red));
    EXPECT_EQ(pixel(8, 32), lit_red) << "back where the identity view puts it";
    EXPECT_EQ(pixel(40, 32), black);
    EXPECT_EQ(glGetError(), NO_ERROR);
    EXPECT_EQ(log.count_containing("a core-profile context"), 0u);
}

}  // namespace

}  // namespace renderer_opengl_fixed_function_test
