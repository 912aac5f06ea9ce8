// Render states of the OpenGL renderer on a real context: the reset to the engine's defaults,
// clears, colour read-back, depth, blending, clip control and GL capabilities by name.
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/renderer_blend_factor.h"
#include "core/foundation/renderer_clip_control_depth_mode.h"
#include "core/foundation/renderer_clip_control_origin.h"
#include "core/foundation/renderer_cmp_func.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::InspectableRenderer;

// The typed copy of GL_NO_ERROR gives both sides of EXPECT_EQ the same unsigned type as
// glGetError(), where the bare macro would be compared as a signed int.
const GLenum NO_ERROR = GL_NO_ERROR;

// Reads one float of GL state. There is room for a single component, so names that return several,
// such as GL_DEPTH_RANGE, need an array of their own. If the GL refuses the name, the result is
// 0.0 and the error stays pending.
float gl_float(GLenum name)
{
    GLfloat value = 0.0f;
    glGetFloatv(name, &value);
    return value;
}

// The renderer started on Mesa's newest compatibility context (a GL 2 request), where the
// fixed-function states exist too.
class RenderStatesTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // renderer_ without checking it.
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        // Errors raised during start-up are dropped here, so a later glGetError() in a test
        // reports only what the test itself caused.
        drain_gl_errors();
    }

    // Set in SetUp and never deleted by this class.
    InspectableRenderer* renderer_ = nullptr;
};

// ---- Reset ----

TEST_F(RenderStatesTest, ResetPutsTheGLAndTheCacheBackToTheEngineDefaults)
{
    // Everything the reset covers, moved away from its default.
    glEnable(GL_MULTISAMPLE);
    // The raw GL calls move only the context. The renderer's cached copy does not see them, so the
    // reset has to write the GL values whatever the cache holds.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glFrontFace(GL_CW);
    glPolygonOffset(3.0f, 4.0f);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    glDisable(GL_DITHER);
    // Called through the renderer's function table. The value 5 differs from the 3 expected after
    // the reset, so a skipped call would show.
    renderer_->state().func.glPatchParameteri(GL_PATCH_VERTICES, 5);
    // From here the changes go through the renderer, which moves its cache as well as the GL. That
    // lets the second half of the test tell a restored cache from one that was never touched.
    renderer_->set_depth_test_func(vyk::RENDERER_CMP_FUNC_ALWAYS);
    renderer_->set_blend_factors(vyk::BLEND_FACTOR_ZERO, vyk::BLEND_FACTOR_SRC_COLOR);
    renderer_->set_line_width(3.0f);
    // The setter alone is not enough: applying the state is what should bring the cull switch into
    // applied_rasterizer, which is checked at the end.
    renderer_->rasterizer_set_cull_state(true);
    renderer_->rasterizer_apply_state();
    vyk::RendererOpenGLState& state = renderer_->state();
    // An empty unit list and a limit of -1 cannot come from a real query, so correct values
    // afterwards prove that the reset fills them in again.
    state.ctx.texture_units.clear();
    state.max_vertex_attribs = -1;
    // Proves the set-up itself raised no error; otherwise the check after the reset could blame
    // the wrong calls.
    ASSERT_EQ(glGetError(), NO_ERROR);

    EXPECT_TRUE(renderer_->reset_render_states());

    // Only states that return a single integer belong in this table, since each row is read with
    // gl_int. Switches read back as 0 or 1.
    const struct {
        GLenum name;
        GLint expected;
    } states[] = {
        {GL_MULTISAMPLE, 0},
        {GL_CULL_FACE, 0},
        {GL_CULL_FACE_MODE, GL_BACK},
        {GL_FRONT_FACE, GL_CCW},
        {GL_POLYGON_OFFSET_POINT, 0},
        {GL_POLYGON_OFFSET_LINE, 0},
        {GL_POLYGON_OFFSET_FILL, 0},
        {GL_SCISSOR_TEST, 0},
        {GL_DEPTH_TEST, 1},
        {GL_DEPTH_FUNC, GL_LESS},
        {GL_DEPTH_WRITEMASK, 1},
        {GL_STENCIL_TEST, 0},
        {GL_BLEND, 0},
        {GL_BLEND_SRC_RGB, GL_ONE},
        {GL_BLEND_DST_RGB, GL_ONE},
        {GL_DITHER, 1},
        {GL_CURRENT_PROGRAM, 0},
        {GL_PATCH_VERTICES, 3},
    };
    for (const auto& s : states)
        EXPECT_EQ(gl_int(s.name), s.expected) << "GL state 0x" << std::hex << s.name;
    // A compatibility context returns two values for GL_POLYGON_MODE, front and back, so it is
    // read into an array instead of being a row above.
    GLint polygon_modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygon_modes);
    EXPECT_EQ(polygon_modes[0], GL_FILL);
    EXPECT_EQ(polygon_modes[1], GL_FILL);
    EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_FACTOR), 0.0f);
    EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_UNITS), 0.0f);
    EXPECT_EQ(glGetError(), NO_ERROR);

    // The cache holds engine codes, not GL enums: depth_function 1 stands for GL_LESS and blend
    // factor 1 for GL_ONE, as the mapping tests below show.
    const vyk::RendererOpenGLCtx& ctx = state.ctx;
    EXPECT_TRUE(ctx.depth_test);
    EXPECT_TRUE(ctx.depth_writes);
    EXPECT_FALSE(ctx.blending);
    EXPECT_FALSE(ctx.scissor_test);
    EXPECT_FALSE(ctx.stencil_test);
    EXPECT_TRUE(ctx.dithering);
    EXPECT_EQ(ctx.depth_function, 1);
    EXPECT_EQ(ctx.blend_source_factor, 1);
    EXPECT_EQ(ctx.blend_destination_factor, 1);
    EXPECT_EQ(ctx.line_width, 1.0f);
    EXPECT_EQ(ctx.current_program_name, 0u);
    // The unit list was emptied above, so its size shows it was rebuilt with one entry for each
    // image unit the GL reports.
    EXPECT_EQ(ctx.texture_units.size(), static_cast<size_t>(gl_int(GL_MAX_TEXTURE_IMAGE_UNITS)));
    EXPECT_EQ(ctx.texture_size_limit, static_cast<size_t>(gl_int(GL_MAX_TEXTURE_SIZE)));
    EXPECT_EQ(ctx.active_texture_unit, 0u);
    EXPECT_EQ(state.max_vertex_attribs, gl_int(GL_MAX_VERTEX_ATTRIBS));
    EXPECT_FALSE(state.applied_rasterizer.cull_state);
}

// A core profile rejects enums that a compatibility context accepts, for example glPolygonMode
// with GL_FRONT alone, so a reset that is clean on the fixture's usual context could still raise
// errors here.
TEST_F(RenderStatesTest, ResetOnACoreProfileRaisesNoError)
{
    InspectableRenderer* core = start_renderer(3);
    ASSERT_NE(core, nullptr);
    // Start-up errors of this second renderer are dropped too, because the drain in SetUp ran
    // before it existed.
    drain_gl_errors();
    EXPECT_TRUE(core->reset_render_states());
    EXPECT_EQ(glGetError(), NO_ERROR);
    EXPECT_EQ(gl_int(GL_PATCH_VERTICES), 3);
}

// Calling through a null entry point would crash, so the reset has to test each pointer it may
// lack and still carry on with the rest.
TEST_F(RenderStatesTest, ResetSkipsTheEntryPointsTheContextLacks)
{
    vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    // The value must be set while the pointer is still valid. A full reset would bring it back to
    // 3, so finding 5 afterwards shows that the call was left out.
    gl.glPatchParameteri(GL_PATCH_VERTICES, 5);
    gl.glPatchParameteri = nullptr;
    gl.glUseProgram = nullptr;
    EXPECT_TRUE(renderer_->reset_render_states());
    EXPECT_EQ(gl_int(GL_PATCH_VERTICES), 5);
    EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- Engine codes to GL values ----

TEST_F(RenderStatesTest, DepthFunctionCodesMapToGLAndAreRecordedAsGiven)
{
    // Codes are plain ints so that values outside the enumeration can be cast in. Here 8 and -1
    // both fall back to GL_LESS.
    const struct {
        int code;
        GLint expected;
    } cases[] = {
        {0, GL_NEVER},   {1, GL_LESS},     {2, GL_LEQUAL},   {3, GL_GREATER}, {4, GL_GEQUAL},
        {5, GL_EQUAL},   {6, GL_NOTEQUAL}, {7, GL_ALWAYS},   {8, GL_LESS},    {-1, GL_LESS},
    };
    for (const auto& c : cases) {
        // Starts each case from a function other than the expected one: GL_ALWAYS normally,
        // GL_NEVER when GL_ALWAYS is expected. Without this, a setter that did nothing could pass.
        glDepthFunc(GL_ALWAYS == c.expected ? GL_NEVER : GL_ALWAYS);
        renderer_->set_depth_test_func(static_cast<vyk::RENDERER_CMP_FUNC>(c.code));
        EXPECT_EQ(gl_int(GL_DEPTH_FUNC), c.expected) << c.code;
        // The cache keeps the code unmapped, so after the last case it holds -1 while the GL holds
        // GL_LESS. Code that reads the cached value must not assume it is in range.
        EXPECT_EQ(renderer_->state().ctx.depth_function, c.code);
    }
}

TEST_F(RenderStatesTest, BlendFactorCodesMapToGLWithOneForUnknownCodes)
{
    // Codes 0 to 9 are the known factors; 10 and -1 lie just outside on either side and become
    // GL_ONE.
    const struct {
        int code;
        GLenum expected;
    } cases[] = {
        {0, GL_ZERO},
        {1, GL_ONE},
        {2, GL_SRC_ALPHA},
        {3, GL_ONE_MINUS_DST_ALPHA},
        {4, GL_ONE_MINUS_DST_COLOR},
        {5, GL_ONE_MINUS_SRC_ALPHA},
        {6, GL_DST_COLOR},
        {7, GL_DST_ALPHA},
        {8, GL_SRC_COLOR},
        {9, GL_ONE_MINUS_SRC_COLOR},
        {10, GL_ONE},
        {-1, GL_ONE},
    };
    for (const auto& c : cases) {
        // The mapping function is checked alone first, so a wrong table entry can be told from a
        // setter that passes its arguments on wrongly.
        EXPECT_EQ(vyk::_get_GL_blend_factor(c.code), c.expected) << c.code;
        // Paired with a factor of another value, so that a swapped pair shows.
        renderer_->set_blend_factors(static_cast<vyk::RENDERER_BLEND_FACTOR>(c.code), vyk::BLEND_FACTOR_DST_ALPHA);
        EXPECT_EQ(gl_int(GL_BLEND_SRC_RGB), static_cast<GLint>(c.expected)) << c.code;
        EXPECT_EQ(gl_int(GL_BLEND_DST_RGB), GL_DST_ALPHA) << c.code;
        // The same code now goes in as the destination. With code 2 the first call gives
        // GL_SRC_ALPHA and GL_DST_ALPHA, this one GL_SRC_COLOR and GL_SRC_ALPHA.
        renderer_->set_blend_factors(vyk::BLEND_FACTOR_SRC_COLOR, static_cast<vyk::RENDERER_BLEND_FACTOR>(c.code));
        EXPECT_EQ(gl_int(GL_BLEND_SRC_RGB), GL_SRC_COLOR) << c.code;
        EXPECT_EQ(gl_int(GL_BLEND_DST_RGB), static_cast<GLint>(c.expected)) << c.code;
        EXPECT_EQ(renderer_->state().ctx.blend_destination_factor, c.code);
    }
    EXPECT_EQ(renderer_->state().ctx.blend_source_factor, vyk::BLEND_FACTOR_SRC_COLOR);
}

TEST_F(RenderStatesTest, ClipControlCodesMapToGLWithTheDefaultsForUnknownCodes)
{
    // The first row sets both values away from the GL defaults, so the second row has to change
    // them back. The mixed rows show that origin and depth mode are mapped independently, and 5
    // with 7 that each falls back on its own.
    const struct {
        int origin;
        int depth_mode;
        GLint expected_origin;
        GLint expected_depth_mode;
    } cases[] = {
        {1, 1, GL_UPPER_LEFT, GL_ZERO_TO_ONE},
        {0, 0, GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
        {1, 0, GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
        {0, 1, GL_LOWER_LEFT, GL_ZERO_TO_ONE},
        {5, 7, GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
        {-1, -1, GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
    };
    for (const auto& c : cases) {
        // Unknown codes still return true: the result tells whether the control could be set, not
        // whether the codes were known.
        EXPECT_TRUE(renderer_->set_clip_control(static_cast<vyk::RENDERER_CLIP_CONTROL_ORIGIN>(c.origin),
                                                static_cast<vyk::RENDERER_CLIP_CONTROL_DEPTH_MODE>(c.depth_mode)));
        EXPECT_EQ(gl_int(GL_CLIP_ORIGIN), c.expected_origin) << c.origin;
        EXPECT_EQ(gl_int(GL_CLIP_DEPTH_MODE), c.expected_depth_mode) << c.depth_mode;
    }
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- Capabilities by name ----

TEST_F(RenderStatesTest, NamedCapabilitiesSwitchTheirGLState)
{
    const struct {
        const char* name;
        GLenum constant;
    } cases[] = {
        {"GL_CLIP_DISTANCE0", GL_CLIP_DISTANCE0},
        {"GL_CLIP_DISTANCE1", GL_CLIP_DISTANCE1},
        {"GL_CLIP_DISTANCE2", GL_CLIP_DISTANCE2},
        {"GL_CLIP_DISTANCE3", GL_CLIP_DISTANCE3},
        {"GL_CULL_FACE", GL_CULL_FACE},
        {"GL_BLEND", GL_BLEND},
        {"GL_DEPTH_TEST", GL_DEPTH_TEST},
        {"GL_SCISSOR_TEST", GL_SCISSOR_TEST},
        {"GL_POLYGON_OFFSET_FILL", GL_POLYGON_OFFSET_FILL},
        {"GL_DITHER", GL_DITHER},
        {"GL_STENCIL_TEST", GL_STENCIL_TEST},
        {"GL_TEXTURE_2D", GL_TEXTURE_2D},
        {"GL_PROGRAM_POINT_SIZE", GL_PROGRAM_POINT_SIZE},
        {"GL_MULTISAMPLE", GL_MULTISAMPLE},
        {"GL_LIGHTING", GL_LIGHTING},
        {"GL_LIGHT0", GL_LIGHT0},
        {"GL_LIGHT1", GL_LIGHT1},
        {"GL_LIGHT2", GL_LIGHT2},
        {"GL_LIGHT3", GL_LIGHT3},
    };
    for (const auto& c : cases) {
        // Some capabilities, such as GL_DITHER and GL_MULTISAMPLE, are on in a fresh context.
        // Switching each off first makes the enable below a real change.
        glDisable(c.constant);
        renderer_->enable_state(c.name);
        EXPECT_TRUE(glIsEnabled(c.constant)) << c.name;
        renderer_->disable_state(c.name);
        EXPECT_FALSE(glIsEnabled(c.constant)) << c.name;
    }
    EXPECT_EQ(glGetError(), NO_ERROR);

    // Named forms of the switches.
    renderer_->set_depth_test_state(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    renderer_->set_depth_test_state(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    renderer_->set_blend_state(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The blend switch has to keep the cache in step with the GL, so both are checked in both
    // directions.
    EXPECT_TRUE(renderer_->state().ctx.blending);
    renderer_->set_blend_state(false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(renderer_->state().ctx.blending);
}

// Names must match in full and in case. The list tries lower case, a trailing space, a bare
// prefix, an empty string and GL_FOG, a real capability that the renderer does not handle.
TEST_F(RenderStatesTest, NamesOutsideTheListChangeNothing)
{
    // Depth test on and blending off give each direction something to spoil: a loose match would
    // switch the depth test off through disable_state or blending on through enable_state.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    for (const char* name : {"gl_depth_test", "GL_DEPTH_TEST ", "GL_DEPTH", "", "GL_FOG"}) {
        renderer_->disable_state(name);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << name;
        renderer_->enable_state(name);
        EXPECT_FALSE(glIsEnabled(GL_FOG)) << name;
    }
    // A null name is accepted and ignored, like an unknown one.
    renderer_->enable_state(nullptr);
    renderer_->disable_state(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// llvmpipe has no depth bounds test: the GL itself refuses the switch and says so.
TEST_F(RenderStatesTest, DepthBoundsSwitchIsLeftToTheGLToRefuse)
{
    // The test holds only where the extension is absent. With it the GL would accept the switch
    // and raise no error.
    ASSERT_FALSE(renderer_->check_gl_extension("GL_EXT_depth_bounds_test"));
    renderer_->set_depth_bounds_test_state(true);
    // The error is expected, and reading it here also clears it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

// ---- Depth and colour writes, depth bias ----

TEST_F(RenderStatesTest, WriteSwitchesReachTheGLAndDepthWritesTheCache)
{
    renderer_->set_depth_buffer_writing_state(false);
    EXPECT_EQ(gl_int(GL_DEPTH_WRITEMASK), 0);
    EXPECT_FALSE(renderer_->state().ctx.depth_writes);
    renderer_->set_depth_buffer_writing_state(true);
    EXPECT_EQ(gl_int(GL_DEPTH_WRITEMASK), 1);
    EXPECT_TRUE(renderer_->state().ctx.depth_writes);

    // Blue goes in while writes are on, then a red clear runs with writes off. glClear obeys the
    // colour mask, so the pixel must stay blue: red 0 and blue 255.
    renderer_->clear_color_buffer(0.0f, 0.0f, 1.0f, 1.0f);
    renderer_->set_color_buffer_writing_state(false);
    // Filled with ones so that a query that wrote nothing could not pass for a mask of zeros.
    GLint mask[4] = {1, 1, 1, 1};
    glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ((std::array<GLint, 4>{mask[0], mask[1], mask[2], mask[3]}), (std::array<GLint, 4>{0, 0, 0, 0}));
    renderer_->clear_color_buffer(1.0f, 0.0f, 0.0f, 1.0f);
    renderer_->set_color_buffer_writing_state(true);
    renderer_->finish_pipeline();
    unsigned char pixel[4] = {};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0) << "a masked clear writes nothing";
    EXPECT_EQ(pixel[2], 255);
}

// The factors and the switch are separate states: setting a slope and a unit offset has no effect
// on drawing until the switch is turned on.
TEST_F(RenderStatesTest, DepthBiasFactorsDoNotSwitchOffsetOnAndTheSwitchIsFillOnly)
{
    renderer_->set_depth_bias_factors(2.0f, 3.0f);
    EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_FACTOR), 2.0f);
    EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_UNITS), 3.0f);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));

    renderer_->set_depth_bias_state(true);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_POINT));
    renderer_->set_depth_bias_state(false);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // The rasterizer's record is not involved.
    EXPECT_EQ(renderer_->state().pending_rasterizer.depth_bias_factor, 0.0f);
}

// ---- Clears ----

struct BufferValues {
    // Colour as RGBA bytes from 0 to 255, depth as read back from 0 to 1, stencil widened from a
    // byte.
    std::array<int, 4> color;
    float depth;
    int stencil;
};

// Reads one pixel from the colour, depth and stencil buffers, with y counted from the bottom. The
// read framebuffer must have all three; a failed read leaves zeros and a pending GL error.
BufferValues read_buffers(int x, int y)
{
    glFinish();
    BufferValues values{};
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    values.color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &values.depth);
    GLubyte stencil = 0;
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    values.stencil = stencil;
    return values;
}

TEST_F(RenderStatesTest, ClearsFillExactlyTheirBuffers)
{
    // A lambda cannot capture a member by name, so the pointer is copied to a local and captured
    // by value.
    vyk::RendererOpenGL* r = renderer_;
    const struct {
        const char* clear;
        std::function<void()> run;
        BufferValues expected;
    } cases[] = {
        {"colour", [r] { r->clear_color_buffer(1.0f, 0.0f, 0.0f, 1.0f); }, {{255, 0, 0, 255}, 1.0f, 0}},
        {"colour vec4", [r] { r->clear_color_buffer(vyk::vec4(0.0f, 1.0f, 0.0f, 1.0f)); }, {{0, 255, 0, 255}, 1.0f, 0}},
        {"depth", [r] { r->clear_depth_buffer(0.25f); }, {{0, 0, 0, 0}, 0.25f, 0}},
        {"stencil", [r] { r->clear_stencil_buffer(7); }, {{0, 0, 0, 0}, 1.0f, 7}},
        {"colour and depth", [r] { r->clear_color_depth_buffers(0.0f, 0.0f, 1.0f, 1.0f, 0.5f); },
         {{0, 0, 255, 255}, 0.5f, 0}},
        {"colour and depth vec4",
         [r] { r->clear_color_depth_buffers(vyk::vec4(1.0f, 1.0f, 1.0f, 1.0f), 0.75f); },
         {{255, 255, 255, 255}, 0.75f, 0}},
        {"colour, depth and stencil",
         [r] { r->clear_color_depth_stencil_buffers(1.0f, 1.0f, 0.0f, 1.0f, 0.125f, 3); },
         {{255, 255, 0, 255}, 0.125f, 3}},
        {"depth clear value only", [r] { r->clear_depth_f(0.5f); }, {{0, 0, 0, 0}, 1.0f, 0}},
    };
    for (const auto& c : cases) {
        // Each case starts from transparent black, depth 1.0 and stencil 0. Those values in a row
        // mean that the buffer must be left alone: the depth row expects depth 0.25 but colour and
        // stencil still 0.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        c.run();
        const BufferValues got = read_buffers(10, 20);
        EXPECT_EQ(got.color, c.expected.color) << c.clear;
        // Depth may be stored in fixed point, where 0.25 or 0.5 has no exact value, hence the
        // tolerance.
        EXPECT_NEAR(got.depth, c.expected.depth, 1e-4) << c.clear;
        EXPECT_EQ(got.stencil, c.expected.stencil) << c.clear;
    }
    // The value set by clear_depth_f is the one the next depth clear uses.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Depends on clear_depth_f being the last row. That row expected depth 1.0, since setting the
    // value clears nothing; this clear then writes the 0.5 it left behind.
    EXPECT_NEAR(read_buffers(10, 20).depth, 0.5f, 1e-4);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- Colour read-back ----

TEST_F(RenderStatesTest, RectangleReadBackWritesItsBytesBottomRowFirst)
{
    // Red everywhere, the bottom row of the rectangle green.
    renderer_->clear_color_buffer(1.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    // The scissor limits the green clear to x 5 to 7 on row 7, which is exactly the bottom row of
    // the rectangle read below.
    glScissor(5, 7, 3, 1);
    renderer_->clear_color_buffer(0.0f, 1.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    // Whatever the pack state was, rows come tightly packed.
    glPixelStorei(GL_PACK_ROW_LENGTH, 40);
    // Left in force, these settings would skip two pixels and space the rows 40 pixels apart, so
    // the read-back has to override them.
    glPixelStorei(GL_PACK_SKIP_PIXELS, 2);
    renderer_->finish_pipeline();

    const unsigned char CANARY = 0xAB;
    // Three by two pixels of four bytes make 24; the other 16 are guard bytes that show a write
    // past the end.
    std::vector<unsigned char> bytes(24 + 16, CANARY);
    renderer_->get_color_buffer_v2(bytes.data(), 5, 7, 3, 2);
    const unsigned char green[4] = {0, 255, 0, 255};
    const unsigned char red[4] = {255, 0, 0, 255};
    // Pixels 0 to 2 are row 7, green, and pixels 3 to 5 are row 8, red.
    for (int pixel = 0; pixel < 6; ++pixel)
        EXPECT_EQ(memcmp(&bytes[pixel * 4], pixel < 3 ? green : red, 4), 0) << "pixel " << pixel;
    for (size_t i = 24; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], CANARY) << "byte " << i;

    // The read-back does not restore the caller's pack settings: its own tight packing stays in
    // the GL afterwards, while unpack alignment is at 4.
    EXPECT_EQ(gl_int(GL_PACK_ALIGNMENT), 1);
    EXPECT_EQ(gl_int(GL_PACK_ROW_LENGTH), 0);
    EXPECT_EQ(gl_int(GL_PACK_SKIP_PIXELS), 0);
    EXPECT_EQ(gl_int(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(RenderStatesTest, ViewportReadBackIsSizedByTheViewportAndTakesNullOutputs)
{
    // The offset of 4 and 6 must not enter the size: 5 by 3 pixels of four bytes give 60.
    glViewport(4, 6, 5, 3);
    int bytes = -1, width = -1, height = -1;
    renderer_->get_color_buffer_size(&bytes, &width, &height);
    EXPECT_EQ(bytes, 60);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    // Each output is optional on its own, so the width must arrive even when its neighbours are
    // null.
    width = -1;
    renderer_->get_color_buffer_size(nullptr, &width, nullptr);
    EXPECT_EQ(width, 5);
    renderer_->get_color_buffer_size(nullptr, nullptr, nullptr);

    // A clear ignores the viewport, so all 15 pixels read back have blue at byte 2 of their four.
    renderer_->clear_color_buffer(0.0f, 0.0f, 1.0f, 1.0f);
    renderer_->finish_pipeline();
    // Eight guard bytes follow the 60 that the viewport calls for.
    std::vector<unsigned char> pixels(60 + 8, 0xAB);
    renderer_->get_color_buffer(pixels.data());
    for (int pixel = 0; pixel < 15; ++pixel)
        EXPECT_EQ(pixels[pixel * 4 + 2], 255) << "pixel " << pixel;
    EXPECT_EQ(pixels[60], 0xAB);
    // A null destination must return without a GL error.
    renderer_->get_color_buffer(nullptr);
    renderer_->get_color_buffer_v2(nullptr, 0, 0, 4, 4);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- Depth range, bounds and later entry points ----

GLdouble g_bounds[2] = {-1.0, -1.0};
// Stands in for the driver's entry point. It needs the GL calling convention to fit the function
// pointer, and having no user argument it can only report through g_bounds.
void APIENTRY record_depth_bounds(GLclampd zmin, GLclampd zmax)
{
    g_bounds[0] = zmin;
    g_bounds[1] = zmax;
}

TEST_F(RenderStatesTest, DepthBoundsGoToTheExtensionEntryPointOnlyWhereItExists)
{
    ASSERT_EQ(renderer_->gl_functions().glDepthBoundsEXT, nullptr) << "llvmpipe has no depth bounds";
    // With a null entry point the call has to be a silent no-op, neither a crash nor a GL error.
    renderer_->set_depth_bounds(0.25f, 0.75f);
    EXPECT_EQ(glGetError(), NO_ERROR);

    renderer_->state().func.glDepthBoundsEXT = &record_depth_bounds;
    renderer_->set_depth_bounds(0.25f, 0.75f);
    // 0.25 and 0.75 are exact in float and double, so the widening on the way to the recorder
    // allows an exact comparison.
    EXPECT_EQ(g_bounds[0], 0.25);
    EXPECT_EQ(g_bounds[1], 0.75);
}

TEST_F(RenderStatesTest, DepthRangeAndClipControlDoNothingWithoutTheirEntryPoints)
{
    // The entry points work at first, which leaves a known range of 0.25 to 0.75 to compare with
    // once they are gone.
    renderer_->set_depth_range_f(0.25f, 0.75f);
    GLfloat range[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.25f);
    EXPECT_EQ(range[1], 0.75f);

    vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    gl.glDepthRangef = nullptr;
    gl.glClearDepthf = nullptr;
    gl.glClipControl = nullptr;
    renderer_->set_depth_range_f(0.0f, 0.5f);
    renderer_->clear_depth_f(0.125f);
    // Only the clip control call reports that it could not act; the range and clear value setters
    // return quietly.
    EXPECT_FALSE(renderer_->set_clip_control(vyk::RENDERER_CLIP_CONTROL_ORIGIN_UPPER_LEFT,
                                             vyk::RENDERER_CLIP_CONTROL_DEPTH_MODE_ZERO_TO_ONE));
    glGetFloatv(GL_DEPTH_RANGE, range);
    // Still 0.75, where an applied call would have left 0.5.
    EXPECT_EQ(range[1], 0.75f);
    EXPECT_EQ(gl_float(GL_DEPTH_CLEAR_VALUE), 1.0f);
    EXPECT_EQ(gl_int(GL_CLIP_ORIGIN), GL_LOWER_LEFT);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- Attribute stack ----

TEST_F(RenderStatesTest, PushedAttributesAndMatrixComeBackOnPop)
{
    // Fixes the matrix mode and content before the push, so the state to come back to is known.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    renderer_->push_all_attribs();
    renderer_->set_depth_test_func(vyk::RENDERER_CMP_FUNC_GEQUAL);
    renderer_->enable_state("GL_SCISSOR_TEST");
    glTranslatef(1.0f, 2.0f, 3.0f);
    renderer_->pop_all_attribs();

    EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Matrices are stored by column, so element 12 is the x translation. It would be 1.0 if the
    // matrix had not been popped.
    EXPECT_EQ(modelview[12], 0.0f);
    // Depth 0 shows that push and pop are balanced.
    EXPECT_EQ(gl_int(GL_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

}  // namespace
