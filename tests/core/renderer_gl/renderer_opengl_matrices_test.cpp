// The renderer's matrices, viewport and scissor, and the GL states of the shadow-map passes,
// read back from the GL.
#include <array>
#include <cmath>
#include <string>

#include "core/base/mat4.h"
#include "core/foundation/gpu_render_target.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::gl_int;
using gltest::InspectableRenderer;
using vyk::mat4;

// Returns GL's sixteen values in column order. The matrix queries used here belong to the fixed
// function, so they need a compatibility context.
std::array<float, 16> gl_matrix(GLenum name)
{
    std::array<float, 16> values{};
    glGetFloatv(name, values.data());
    return values;
}

// An array copy can be compared with == and is printed element by element when a check fails.
std::array<float, 16> elements(const mat4& matrix)
{
    std::array<float, 16> values{};
    for (int i = 0; i < 16; ++i)
        values[i] = matrix.m[i];
    return values;
}

::testing::AssertionResult matrices_near(const mat4& actual, const mat4& expected)
{
    // The tolerance of 1e-5 is absolute and per element, to absorb rounding in products and
    // inverses. The message names the first element that is off.
    for (int i = 0; i < 16; ++i)
        if (std::abs(actual.m[i] - expected.m[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "element " << i << " is " << actual.m[i] << ", not "
                                                 << expected.m[i];
    return ::testing::AssertionSuccess();
}

// Maps clip coordinates from -1..1 to the 0..1 of a texture by halving and adding a half: -1
// becomes 0, 0 becomes 0.5 and 1 becomes 1. The last four values are the translation column.
const mat4 BIAS(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);

// Reads the texture bound to the active unit, so the caller has to select the unit first.
GLint texture_parameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Only storage is allocated, without contents. The new texture stays bound to the active unit
// until the caller unbinds it.
GLuint make_texture(GLenum internal_format, GLenum format, GLenum type)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), 16, 16, 0, format, type, nullptr);
    return texture;
}

class MatricesTest : public gltest::RendererGLTest {
protected:
    void start(int major)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr);
        depth_texture_ = make_texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        colour_texture_ = make_texture(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The target is not created by the renderer; the name of its depth texture is the only
        // field the tests fill in.
        target_.api.depth_texture = depth_texture_;
        // Errors left over from making the context and textures are dropped, so the checks at the
        // end of a test report only that test's own calls.
        gltest::drain_gl_errors();
    }

    void TearDown() override
    {
        // Without a renderer there is no context to delete textures in. Otherwise this has to come
        // before the base class's tear-down.
        if (renderer_) {
            glDeleteTextures(1, &depth_texture_);
            glDeleteTextures(1, &colour_texture_);
        }
        gltest::RendererGLTest::TearDown();
    }

    // Uses the GL entry point directly. The tests move the active unit this way to show that a
    // pass selects its own unit.
    void active_unit(unsigned int unit) { renderer_->state().func.glActiveTexture(GL_TEXTURE0 + unit); }

    // The comparison settings of the depth texture, read without disturbing the unit in use.
    GLint depth_parameter(GLenum name)
    {
        const GLint unit = gl_int(GL_ACTIVE_TEXTURE);
        // No pass in these tests uses unit 7, so binding the depth texture there leaves the
        // bindings under test alone.
        active_unit(7);
        glBindTexture(GL_TEXTURE_2D, depth_texture_);
        const GLint value = texture_parameter(name);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The saved value is already a GL_TEXTURE0 + n constant, so it is passed on as it is;
        // active_unit would add GL_TEXTURE0 a second time.
        renderer_->state().func.glActiveTexture(static_cast<GLenum>(unit));
        return value;
    }

    InspectableRenderer* renderer_ = nullptr;
    vyk::GpuRenderTarget target_;
    GLuint depth_texture_ = 0;
    GLuint colour_texture_ = 0;
};

// A compatibility context: the fixed-function matrices and depth-texture modes exist there.
class MatricesCompatibilityTest : public MatricesTest {
protected:
    void SetUp() override
    {
        MatricesTest::SetUp();
        start(2);
    }
};

// ---- Matrices ----

TEST_F(MatricesCompatibilityTest, MatricesAreKeptAndReachTheFixedFunctionOnlyWhenAsked)
{
    mat4 first;
    first.init_translate(1.0f, 2.0f, 3.0f);
    mat4 second;
    second.init_scale(2.0f, 3.0f, 4.0f);
    // Member pointers let one loop run the same checks on both setter and getter pairs.
    const struct {
        const char* name;
        void (vyk::RendererOpenGL::*set)(const mat4&, bool);
        mat4& (vyk::RendererOpenGL::*get)();
        GLenum gl_matrix;
    } cases[] = {
        {"projection", &vyk::RendererOpenGL::set_projection_matrix,
         &vyk::RendererOpenGL::get_projection_matrix, GL_PROJECTION_MATRIX},
        {"view", &vyk::RendererOpenGL::set_view_matrix, &vyk::RendererOpenGL::get_view_matrix,
         GL_MODELVIEW_MATRIX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With false the getter must return the new matrix while GL keeps its old one. With true
        // both must change, and a different matrix is used so that the first cannot satisfy the
        // second check.
        const std::array<float, 16> before = gl_matrix(c.gl_matrix);
        (renderer_->*c.set)(first, false);
        EXPECT_EQ(elements((renderer_->*c.get)()), elements(first));
        EXPECT_EQ(gl_matrix(c.gl_matrix), before);

        (renderer_->*c.set)(second, true);
        EXPECT_EQ(elements((renderer_->*c.get)()), elements(second));
        EXPECT_EQ(gl_matrix(c.gl_matrix), elements(second));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Viewport and scissor ----

TEST_F(MatricesCompatibilityTest, ViewportAndScissorAreSetAndReadBack)
{
    EXPECT_TRUE(renderer_->set_viewport(nullptr, 1, 2, 30, 40));
    int x = -1, y = -1, width = -1, height = -1;
    // Null outputs are allowed and skipped, so a caller can ask for the width alone.
    EXPECT_TRUE(renderer_->get_viewport(nullptr, nullptr, nullptr, &width, nullptr));
    EXPECT_EQ(width, 30);
    EXPECT_TRUE(renderer_->get_viewport(nullptr, &x, &y, &width, &height));
    EXPECT_EQ((std::array<int, 4>{x, y, width, height}), (std::array<int, 4>{1, 2, 30, 40}));

    int* viewport = renderer_->get_viewport_ptr(nullptr);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ((std::array<int, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<int, 4>{1, 2, 30, 40}));
    renderer_->set_viewport(nullptr, 5, 6, 7, 8);
    // A caller that keeps this pointer sees later viewports through it and must copy the values if
    // it wants to hold on to the old ones.
    EXPECT_EQ(renderer_->get_viewport_ptr(nullptr), viewport) << "the same array, overwritten";
    EXPECT_EQ(viewport[0], 5);

    GLint box[4] = {};
    EXPECT_TRUE(renderer_->set_scissor(nullptr, 3, 4, 5, 6));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::array<int, 4>{box[0], box[1], box[2], box[3]}), (std::array<int, 4>{3, 4, 5, 6}));

    // One call sets both rectangles, so both are read back, with numbers not used before in this
    // test.
    EXPECT_TRUE(renderer_->set_viewport_scissor(nullptr, 9, 10, 11, 12));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::array<int, 4>{box[0], box[1], box[2], box[3]}), (std::array<int, 4>{9, 10, 11, 12}));
    renderer_->get_viewport(nullptr, &x, &y, &width, &height);
    EXPECT_EQ((std::array<int, 4>{x, y, width, height}), (std::array<int, 4>{9, 10, 11, 12}));

    // On and then off, so each value is checked after a real change in at least one direction, in
    // GL and in the cache.
    for (bool on : {true, false}) {
        renderer_->set_scissor_state(on);
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), on ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(renderer_->state().ctx.scissor_test, on);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Depth-only pass ----

struct CullState {
    // The face matters only while culling is enabled; cases with culling off carry 0 there, which
    // is not a GL face.
    bool enabled;
    GLenum face;
};

CullState cull_state()
{
    return {glIsEnabled(GL_CULL_FACE) == GL_TRUE, static_cast<GLenum>(gl_int(GL_CULL_FACE_MODE))};
}

void expect_cull_state(const CullState& expected)
{
    const CullState actual = cull_state();
    EXPECT_EQ(actual.enabled, expected.enabled);
    // GL keeps its last cull face while culling is off, so comparing it then would fail on a value
    // that has no effect.
    if (expected.enabled) {
        EXPECT_EQ(actual.face, expected.face);
    }
}

TEST_F(MatricesCompatibilityTest, DepthPassWritesOnlyDepthAndCullsByMode)
{
    // Culling before each case: on, front faces; mode 3 leaves it so. Mode -1 is the form
    // without a mode.
    const CullState before = {true, GL_FRONT};
    const struct {
        const char* name;
        int cull_mode;
        CullState during;
        CullState after;
    } cases[] = {
        {"fixed culling", -1, {true, GL_BACK}, {false, 0}},
        {"mode 0", 0, {false, 0}, {false, 0}},
        {"mode 1", 1, {true, GL_BACK}, {true, GL_BACK}},
        {"mode 2", 2, {true, GL_FRONT}, {true, GL_FRONT}},
        {"mode 3", 3, before, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set against what the pass needs: blending on, depth writes off and a depth
        // function that lets everything through. Whatever the pass fails to set stays visible.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_BLEND);
        // A depth clear has no effect while depth writes are off, so the pass must turn them on
        // before it clears.
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_ALWAYS);
        // If the pass cleared with this value instead of setting its own, the read-back below
        // would give 0.25 and not 1.
        glClearDepth(0.25);
        glClear(GL_DEPTH_BUFFER_BIT);

        if (c.cull_mode < 0)
            renderer_->shadow_mapping_enable_zpass_states();
        else
            renderer_->shadow_mapping_enable_zpass_states_v2(c.cull_mode);
        // Starts as all true, the opposite of the expected answer, so a query that wrote nothing
        // would fail the check.
        GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ((std::array<GLboolean, 4>{mask[0], mask[1], mask[2], mask[3]}),
                  (std::array<GLboolean, 4>{GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE}));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(gl_int(GL_DEPTH_WRITEMASK), GL_TRUE);
        EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_LESS);
        float depth = 0.0f;
        platform::gl_finish();
        glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_FLOAT_EQ(depth, 1.0f) << "the depth buffer is cleared to the far plane";
        expect_cull_state(c.during);

        // Moved away from GL_LESS again, so that finding GL_LESS afterwards proves that ending the
        // pass sets it.
        glDepthFunc(GL_ALWAYS);
        if (c.cull_mode < 0)
            renderer_->shadow_mapping_disable_zpass_states();
        else
            renderer_->shadow_mapping_disable_zpass_states_v2(c.cull_mode);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ((std::array<GLboolean, 4>{mask[0], mask[1], mask[2], mask[3]}),
                  (std::array<GLboolean, 4>{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}));
        EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_LESS);
        // Ending the pass does not bring back the earlier culling. Modes 1 and 2 keep the face
        // they chose, while mode 0 and the form without a mode end with culling off.
        expect_cull_state(c.after);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Pass from the camera ----

TEST_F(MatricesCompatibilityTest, LightPassWithoutATargetOnlySwitchesTheDepthTest)
{
    // Switched off first, so the check shows that the pass itself enables the test. The same is
    // done again before the finishing call.
    glDisable(GL_DEPTH_TEST);
    const GLint unit = gl_int(GL_ACTIVE_TEXTURE);
    vyk::GpuProgramData program;
    renderer_->shadow_mapping_prepare_light_pass(nullptr, 3, mat4(), mat4(), &program);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(gl_int(GL_DEPTH_WRITEMASK), GL_FALSE);
    // With GL_EQUAL and depth writes off, only fragments at exactly the depth already stored are
    // drawn, so the pass relies on depth laid down earlier from the same camera.
    EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_EQUAL);
    // Without a target there is no shadow texture to look up, so neither the matrix nor the
    // texture unit is touched.
    EXPECT_EQ(program.find_uniform("qoz3d_TextureMatrix"), nullptr);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), unit);

    glDisable(GL_DEPTH_TEST);
    renderer_->shadow_mapping_finish_light_pass(nullptr, 3);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(gl_int(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), unit);
}

TEST_F(MatricesCompatibilityTest, LightPassComparesWithTheDepthTextureThroughTheTextureMatrix)
{
    mat4 projection;
    projection.buildRHPerspectiveProjectionMatrix(60.0f, 1.0f, 0.1f, 100.0f, 0.0f);
    mat4 view;
    // A translation has an exact inverse, which keeps the cancelling case well within the
    // tolerance.
    view.init_translate(1.0f, -2.0f, -5.0f);
    const struct {
        const char* name;
        mat4 camera_view;
        mat4 light_projection;
        mat4 light_view;
        mat4 expected;
    } cases[] = {
        {"identity matrices give the bias", mat4(), mat4(), mat4(), BIAS},
        // The light looks from where the camera does: its view cancels the camera's.
        {"the camera's own view cancels", view, projection, view, BIAS * projection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vyk::GpuProgramData program;
        // The pass takes no camera view as an argument; it uses the one the renderer keeps, so
        // this must be set first. False keeps it out of the fixed-function matrices.
        renderer_->set_view_matrix(c.camera_view, false);
        renderer_->shadow_mapping_prepare_light_pass(&target_, 2, c.light_projection, c.light_view, &program);
        // The program data is new for each case, so the uniform exists only if this pass added it.
        const vyk::GpuProgramUniform* uniform = program.find_uniform("qoz3d_TextureMatrix");
        ASSERT_NE(uniform, nullptr);
        EXPECT_EQ(uniform->type, vyk::GPU_SHADER_UNIFORM_4X4F);
        EXPECT_TRUE(matrices_near(mat4(uniform->m4x4f), c.expected));

        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
        EXPECT_EQ(static_cast<GLuint>(gl_int(GL_TEXTURE_BINDING_2D)), depth_texture_);
        // In this mode a lookup returns the result of comparing the third texture coordinate with
        // the stored depth, not the depth itself. With GL_LEQUAL a point at or in front of the
        // stored depth counts as lit.
        EXPECT_EQ(texture_parameter(GL_TEXTURE_COMPARE_MODE), GL_COMPARE_R_TO_TEXTURE);
        EXPECT_EQ(texture_parameter(GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
        EXPECT_EQ(texture_parameter(GL_DEPTH_TEXTURE_MODE), GL_LUMINANCE);
        EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_EQUAL);

        // Another unit is selected on purpose: finishing must switch to unit 2 itself, or it would
        // change the parameters of whatever unit 0 holds.
        active_unit(0);
        renderer_->shadow_mapping_finish_light_pass(&target_, 2);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
        EXPECT_EQ(static_cast<GLuint>(gl_int(GL_TEXTURE_BINDING_2D)), depth_texture_) << "stays bound";
        // With the comparison off the texture gives plain depth values again.
        EXPECT_EQ(texture_parameter(GL_TEXTURE_COMPARE_MODE), GL_NONE);
        EXPECT_EQ(gl_int(GL_DEPTH_WRITEMASK), GL_TRUE);
        EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_LESS);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Shadow map for sampling ----

TEST_F(MatricesCompatibilityTest, ShadowMapBindSetsTheComparisonAndKeepsTheUnitsBinding)
{
    const struct {
        const char* name;
        GLuint bound;
    } cases[] = {
        {"the unit holds another texture", colour_texture_},
        {"the unit holds the depth texture", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry of 0 stands for the depth texture itself. That case shows the binding survives
        // when the unit already holds the very texture being set up.
        const GLuint bound = c.bound ? c.bound : depth_texture_;
        active_unit(4);
        glBindTexture(GL_TEXTURE_2D, bound);
        active_unit(0);

        // Unlike the light pass, this leaves the unit's binding as it was. The depth texture's
        // parameters are therefore read through unit 7, since unit 4 may hold the colour texture.
        renderer_->shadow_map_bind(&target_, 4);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
        EXPECT_EQ(static_cast<GLuint>(gl_int(GL_TEXTURE_BINDING_2D)), bound);
        EXPECT_EQ(depth_parameter(GL_TEXTURE_COMPARE_MODE), GL_COMPARE_R_TO_TEXTURE);
        EXPECT_EQ(depth_parameter(GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
        // The bind selects GL_RED, where the light pass selects GL_LUMINANCE, so the same texture
        // answers differently after each.
        EXPECT_EQ(depth_parameter(GL_DEPTH_TEXTURE_MODE), GL_RED);

        active_unit(0);
        renderer_->shadow_map_unbind(&target_, 4);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
        EXPECT_EQ(static_cast<GLuint>(gl_int(GL_TEXTURE_BINDING_2D)), bound);
        EXPECT_EQ(depth_parameter(GL_TEXTURE_COMPARE_MODE), GL_NONE);
    }
    // The loop leaves unit 4 active. Asking for unit 5 without a target shows that not even the
    // unit is switched.
    const GLint unit = gl_int(GL_ACTIVE_TEXTURE);
    renderer_->shadow_map_bind(nullptr, 5);
    renderer_->shadow_map_unbind(nullptr, 5);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), unit) << "nothing happens without a target";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Contexts without the fixed-function depth-texture modes ----

void run_shadow_passes(vyk::RendererOpenGL* renderer, vyk::GpuRenderTarget* target)
{
    // The light pass goes before the bind, and the GL 2.1 test depends on that order: it checks
    // that the depth mode set by the first is still there after the second.
    vyk::GpuProgramData program;
    renderer->shadow_mapping_prepare_light_pass(target, 1, mat4(), mat4(), &program);
    renderer->shadow_mapping_finish_light_pass(target, 1);
    renderer->shadow_map_bind(target, 1);
    renderer->shadow_map_unbind(target, 1);
}

class MatricesCoreProfileTest : public MatricesTest {
protected:
    void SetUp() override
    {
        MatricesTest::SetUp();
        start(3);
    }
};

TEST_F(MatricesCoreProfileTest, ShadowPassesLeaveNoGLError)
{
    run_shadow_passes(renderer_, &target_);
    // Asked before depth_parameter makes GL calls of its own, so it covers the passes alone. The
    // depth texture mode is not queried here because a core profile has no such parameter.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(depth_parameter(GL_TEXTURE_COMPARE_MODE), GL_NONE);
}

class MatricesGL21Test : public MatricesTest {
protected:
    void SetUp() override
    {
        MatricesTest::SetUp();
        start(2);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // The skip comes after start has made the renderer and textures; TearDown still runs and
        // deletes them.
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

TEST_F(MatricesGL21Test, ShadowPassesLeaveNoGLError)
{
    run_shadow_passes(renderer_, &target_);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // GL_RED is a valid depth texture mode only from GL 3.0 or with an extension. Here the bind
    // must therefore leave the mode alone, unlike in the compatibility test, which expects GL_RED.
    EXPECT_EQ(depth_parameter(GL_DEPTH_TEXTURE_MODE), GL_LUMINANCE)
        << "set by the light pass, kept by the bind";
}

}  // namespace
