// The rasterizer state, memory barriers and the fixed-function state of the OpenGL renderer
// on a real context.
#include <array>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer_cmp_func.h"
#include "core/foundation/renderer_polygon_face.h"
#include "core/foundation/renderer_polygon_mode.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace renderer_opengl_rasterizer_test {

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::InspectableRenderer;

// Typed as GLenum, the type glGetError() returns, so EXPECT_EQ does not compare an unsigned value
// with a signed literal.
const GLenum NO_ERROR = GL_NO_ERROR;

float gl_float(GLenum name)
{
    GLfloat value = 0.0f;
    glGetFloatv(name, &value);
    return value;
}

// GL_POLYGON_MODE answers with two integers, front then back, so reading it through a single GLint
// would write past the variable.
std::array<GLint, 2> polygon_modes()
{
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return {modes[0], modes[1]};
}

// Pixels of the whole view whose red is lit.
int count_red_pixels(int size)
{
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(size * size * 4));
    // Without row padding the read fills exactly size * size * 4 bytes. A wider pack alignment
    // could pad the rows and run past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    // Steps from one red byte to the next, four bytes apart. Green and blue are not looked at, so
    // a white pixel would count as well.
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += pixels[i] > 128 ? 1 : 0;
    return count;
}

// The origin is the lower left corner of the window. The bytes are widened to int so that a failed
// comparison prints numbers and not characters.
std::array<int, 4> read_pixel(int x, int y)
{
    glFinish();
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Mesa's newest compatibility context (a GL 2 request): fixed-function calls are accepted.
class RasterizerTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2);
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        // Errors raised while starting up would otherwise surface in a test's first glGetError()
        // check and be blamed on the call under test.
        drain_gl_errors();
    }

    // Refers to the renderer's own record, so each call shows what the latest apply or reset left
    // there.
    const vyk::Renderer_Rasterizer_State& applied() { return renderer_->state().applied_rasterizer; }

    // Everything away from the defaults, collected but not sent.
    void set_pending_away_from_defaults()
    {
        // These values and the ones in expect_gl_away_from_defaults() are a pair: change one and
        // the other has to follow.
        renderer_->rasterizer_set_cull_state(true);
        renderer_->rasterizer_set_cull_face(vyk::RENDERER_POLYGON_FACE_FRONT);
        renderer_->rasterizer_set_ccw(false);
        renderer_->rasterizer_set_polygon_mode(vyk::RENDERER_POLYGON_FACE_FRONT_AND_BACK,
                                               vyk::RENDERER_POLYGON_MODE_LINE);
        renderer_->rasterizer_set_msaa_state(true);
        renderer_->rasterizer_set_depth_bias(2.0f, 4.0f);
    }

    // Reads the state back from the GL itself and not from the renderer's record, so it catches a
    // record that changed without the matching GL call.
    void expect_gl_away_from_defaults()
    {
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(gl_int(GL_CULL_FACE_MODE), GL_FRONT);
        EXPECT_EQ(gl_int(GL_FRONT_FACE), GL_CW);
        EXPECT_EQ(polygon_modes(), (std::array<GLint, 2>{GL_LINE, GL_LINE}));
        EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
        EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_FACTOR), 2.0f);
        EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_UNITS), 4.0f);
    }

    // The polygon offset is left out on purpose: the depth bias reaches the GL as soon as it is
    // set, so it may already differ while the rest is still pending.
    void expect_gl_at_defaults()
    {
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(gl_int(GL_CULL_FACE_MODE), GL_BACK);
        EXPECT_EQ(gl_int(GL_FRONT_FACE), GL_CCW);
        EXPECT_EQ(polygon_modes(), (std::array<GLint, 2>{GL_FILL, GL_FILL}));
        EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
    }

    InspectableRenderer* renderer_ = nullptr;
};

// ---- Rasterizer state ----

TEST_F(RasterizerTest, PendingStateReachesTheGLOnlyWhenApplied)
{
    // Three places are compared here: the pending values, the GL and the applied record. Setting
    // must leave the last two alone, apart from the depth bias in the GL.
    set_pending_away_from_defaults();
    // The depth bias alone goes at once.
    EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_FACTOR), 2.0f);
    EXPECT_EQ(gl_float(GL_POLYGON_OFFSET_UNITS), 4.0f);
    expect_gl_at_defaults();
    EXPECT_FALSE(applied().cull_state);
    // The GL already holds a factor of 2 at this point, but the record still says 0, because it
    // follows rasterizer_apply_state() and not the setter.
    EXPECT_EQ(applied().depth_bias_factor, 0.0f);

    EXPECT_TRUE(renderer_->rasterizer_apply_state());
    expect_gl_away_from_defaults();
    EXPECT_TRUE(applied().cull_state);
    EXPECT_EQ(applied().cull_face, vyk::RENDERER_POLYGON_FACE_FRONT);
    EXPECT_FALSE(applied().counter_clockwise);
    EXPECT_EQ(applied().polygon_mode, vyk::RENDERER_POLYGON_MODE_LINE);
    EXPECT_TRUE(applied().multisampling);
    EXPECT_EQ(applied().depth_bias_units, 4.0f);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(RasterizerTest, ResetClearsTheAppliedStateButKeepsThePendingOne)
{
    // Reset has to return the GL and the applied record to the defaults together, while what the
    // caller asked for survives in the pending state.
    set_pending_away_from_defaults();
    renderer_->rasterizer_apply_state();
    renderer_->reset_render_states();
    expect_gl_at_defaults();
    EXPECT_FALSE(applied().cull_state);
    EXPECT_EQ(applied().polygon_mode, vyk::RENDERER_POLYGON_MODE_FILL);
    EXPECT_TRUE(renderer_->state().pending_rasterizer.cull_state);

    // No setter runs between the reset and this apply, so the values can come back only from the
    // pending state that the reset kept.
    renderer_->rasterizer_apply_state();
    expect_gl_away_from_defaults();
}

TEST_F(RasterizerTest, FaceAndModeCodesFallBackToBothFacesAndFill)
{
    // Plain integers are cast to the enums so that codes outside them can be tried. Face 2 is
    // front, 1 is back and anything else here means both; mode 0 is point, 1 is line and the
    // others fall back to fill. For example {1, 1} turns the back to lines, leaves the front
    // filled and culls the back.
    const struct {
        int face;
        int mode;
        std::array<GLint, 2> expected_modes;  // front, back
        GLint expected_cull_face;
    } cases[] = {
        {3, 1, {GL_LINE, GL_LINE}, GL_FRONT_AND_BACK},
        {0, 1, {GL_LINE, GL_LINE}, GL_FRONT_AND_BACK},
        {7, 0, {GL_POINT, GL_POINT}, GL_FRONT_AND_BACK},
        {2, 0, {GL_POINT, GL_FILL}, GL_FRONT},
        {1, 1, {GL_FILL, GL_LINE}, GL_BACK},
        {3, 5, {GL_FILL, GL_FILL}, GL_FRONT_AND_BACK},
        {3, 2, {GL_FILL, GL_FILL}, GL_FRONT_AND_BACK},
    };
    for (const auto& c : cases) {
        // Rows that name one face expect the other to be filled. Without the reset, {2, 0} would
        // still find GL_POINT on the back from the {7, 0} row before it.
        renderer_->reset_render_states();
        renderer_->rasterizer_set_polygon_mode(static_cast<vyk::RENDERER_POLYGON_FACE>(c.face),
                                               static_cast<vyk::RENDERER_POLYGON_MODE>(c.mode));
        renderer_->rasterizer_set_cull_face(static_cast<vyk::RENDERER_POLYGON_FACE>(c.face));
        renderer_->rasterizer_apply_state();
        EXPECT_EQ(polygon_modes(), c.expected_modes) << "face " << c.face << ", mode " << c.mode;
        EXPECT_EQ(gl_int(GL_CULL_FACE_MODE), c.expected_cull_face) << "face " << c.face;
    }
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(RasterizerTest, LineModeOnBothFacesDrawsOnlyTheEdges)
{
    // Clears before drawing, so the outline is not counted on top of the filled square. With
    // identity matrices the vertices are already clip coordinates.
    const auto draw_square = [this] {
        renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
        renderer_->gl2_matrix_load_identity(true, true, false);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
    };
    // Both squares lie at the same depth, so with the test on, depth left by the first could hide
    // the second.
    renderer_->set_depth_test_state(false);
    draw_square();
    const int filled = count_red_pixels(gltest::VIEW_SIZE);
    // The corners at -0.5 and 0.5 cover half of the view in each direction, which is 32 of 64
    // pixels.
    EXPECT_EQ(filled, 32 * 32);

    renderer_->rasterizer_set_polygon_mode(vyk::RENDERER_POLYGON_FACE_FRONT_AND_BACK, vyk::RENDERER_POLYGON_MODE_LINE);
    renderer_->rasterizer_apply_state();
    draw_square();
    const int outlined = count_red_pixels(gltest::VIEW_SIZE);
    // Four edges of about 32 pixels give roughly 128. The open range from 112 to 144 leaves room
    // for how corners and line ends are rasterized, yet is far below the 1024 of a filled square.
    EXPECT_GT(outlined, 4 * 28);
    EXPECT_LT(outlined, 4 * 36);
    EXPECT_EQ(read_pixel(32, 32)[0], 0) << "the inside stays empty";
}

// ---- Memory barriers ----

GLbitfield g_barrier_bits = 0;
// Kept at namespace scope because the GL entry point is a plain function pointer and cannot carry
// a capture. A test that relies on the count has to zero it first.
int g_barrier_calls = 0;
// Stands in for glMemoryBarrier in the renderer's function table, so it needs the same signature
// and the APIENTRY calling convention.
void APIENTRY record_barrier(GLbitfield bits)
{
    g_barrier_bits = bits;
    ++g_barrier_calls;
}

TEST_F(RasterizerTest, EngineBarrierFlagsBecomeGLBarrierBits)
{
    // The position in the array is the bit number of the engine flag. The GL leaves 0x10 unused,
    // so the two numberings agree up to 0x8 and are one bit apart after that: engine 0x10 becomes
    // GL 0x20, and engine 0x1000 becomes GL 0x2000.
    const GLbitfield per_flag[] = {
        GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,      GL_UNIFORM_BARRIER_BIT,
        GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
        GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,     GL_BUFFER_UPDATE_BARRIER_BIT,
        GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
        GL_SHADER_STORAGE_BARRIER_BIT,
    };
    for (unsigned i = 0; i < sizeof per_flag / sizeof per_flag[0]; ++i)
        EXPECT_EQ(vyk::_convert_memory_barrier_type(1u << i), per_flag[i]) << "flag " << (1u << i);

    // Swaps the pointer in this renderer's table, so the calls below record their bits and never
    // reach the driver.
    renderer_->state().func.glMemoryBarrier = &record_barrier;
    // 0x2000 on its own asks for every barrier, but next to another flag it adds nothing: 0x2001
    // gives just 0x0001. All thirteen flags together, 0x1FFF, give 0x3FEF, which is 0x3FFF without
    // the unused 0x10. An unknown flag such as 0x4000 contributes no bit.
    const struct {
        unsigned int flags;
        GLbitfield expected;
    } cases[] = {
        {0x2000, 0xFFFFFFFF}, {0x2001, 0x0001}, {0x1001, 0x2001}, {0x0000, 0x0000},
        {0x0010, 0x0020},     {0x1FFF, 0x3FEF}, {0x4000, 0x0000},
    };
    for (const auto& c : cases) {
        // A marker that no row expects. It shows that the barrier call is made even when the mask
        // is 0, since otherwise the marker would remain.
        g_barrier_bits = 0x5A5A5A5A;
        renderer_->memory_barrier(c.flags);
        EXPECT_EQ(g_barrier_bits, c.expected) << "flags 0x" << std::hex << c.flags;
    }
    // Unlike memory_barrier(), this variant takes bits already in GL numbering, so no conversion
    // may happen on the way.
    renderer_->memory_barrier_v2(0x2004);
    EXPECT_EQ(g_barrier_bits, 0x2004u) << "GL bits pass unchanged";
}

TEST_F(RasterizerTest, BarrierMaskFromTextFindsTheGLBitNamesAnywhere)
{
    // Names are found as substrings, whatever surrounds or separates them, and their bits are
    // joined: 0x4 | 0x2000 is 0x2004. Case matters, the name for all barriers is not recognised,
    // and a null text gives 0.
    const struct {
        const char* text;
        unsigned int expected;
    } cases[] = {
        {"GL_UNIFORM_BARRIER_BIT|GL_SHADER_STORAGE_BARRIER_BIT", 0x2004},
        {"xGL_COMMAND_BARRIER_BITy", GL_COMMAND_BARRIER_BIT},
        {"GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT GL_ATOMIC_COUNTER_BARRIER_BIT", 0x1001},
        {"GL_SHADER_IMAGE_ACCESS_BARRIER_BIT,GL_FRAMEBUFFER_BARRIER_BIT", 0x0420},
        {"gl_uniform_barrier_bit", 0},
        {"GL_ALL_BARRIER_BITS", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renderer_->memory_barrier_mask_from_str(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST_F(RasterizerTest, BarriersDoNothingWithoutTheirEntryPoint)
{
    // Runs with the driver's own entry point still in place, before the table is changed below.
    renderer_->memory_barrier(0x2000);
    EXPECT_EQ(glGetError(), NO_ERROR) << "the real barrier is accepted";

    g_barrier_calls = 0;
    // With the pointer null, both barrier calls have to return before using it; calling through it
    // would crash the test.
    renderer_->state().func.glMemoryBarrier = nullptr;
    renderer_->memory_barrier(0x2000);
    renderer_->memory_barrier_v2(1);
    EXPECT_EQ(g_barrier_calls, 0);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- Fixed-function matrices ----

std::array<float, 16> gl_matrix(GLenum name)
{
    std::array<float, 16> m{};
    glGetFloatv(name, m.data());
    return m;
}

// Copies the elements in storage order. The comparisons with gl_matrix() hold only while mat4
// stores its elements in the GL's column-major order.
std::array<float, 16> as_array(const vyk::mat4& m)
{
    std::array<float, 16> a{};
    for (int i = 0; i < 16; ++i)
        a[i] = m.m[i];
    return a;
}

TEST_F(RasterizerTest, MatrixLoadSkipsNullMatricesAndMultipliesModelIntoView)
{
    vyk::mat4 projection, view, model, texture;
    projection.init_scale(2.0f, 3.0f, 4.0f);
    view.init_translate(1.0f, 2.0f, 3.0f);
    model.init_rotate_z(90.0f);
    texture.init_translate(0.5f, 0.25f, 0.0f);
    // Relies on a default-constructed mat4 being the identity; it is the expected value for the
    // stacks that were reset or never loaded.
    const vyk::mat4 identity;

    // The arguments are projection, view, model and texture. The view replaces the modelview
    // matrix and the model is multiplied onto it; a null pointer leaves its matrix as it was.
    renderer_->gl2_matrix_load(nullptr, view.ptr(), model.ptr(), nullptr);
    EXPECT_EQ(gl_matrix(GL_MODELVIEW_MATRIX), as_array(view * model));
    EXPECT_EQ(gl_matrix(GL_PROJECTION_MATRIX), as_array(identity));
    // The matrix mode is not restored: it stays on the last stack that was touched, so a caller
    // who goes on with plain GL matrix calls has to set it again.
    EXPECT_EQ(gl_int(GL_MATRIX_MODE), GL_MODELVIEW);

    renderer_->gl2_matrix_load(projection.ptr(), nullptr, nullptr, texture.ptr());
    EXPECT_EQ(gl_matrix(GL_PROJECTION_MATRIX), as_array(projection));
    EXPECT_EQ(gl_matrix(GL_TEXTURE_MATRIX), as_array(texture));
    EXPECT_EQ(gl_matrix(GL_MODELVIEW_MATRIX), as_array(view * model));
    EXPECT_EQ(gl_int(GL_MATRIX_MODE), GL_TEXTURE);

    // Without a view nothing is loaded first, so the model lands on whatever the modelview already
    // holds. Repeated calls of this kind pile up, here to view * model * model.
    renderer_->gl2_matrix_load(nullptr, nullptr, model.ptr(), nullptr);
    EXPECT_EQ(gl_matrix(GL_MODELVIEW_MATRIX), as_array(view * model * model)) << "the model multiplies in";

    // The flags stand for projection, modelview and texture. The middle one is false, so the
    // product built above has to survive.
    renderer_->gl2_matrix_load_identity(true, false, true);
    EXPECT_EQ(gl_matrix(GL_PROJECTION_MATRIX), as_array(identity));
    EXPECT_EQ(gl_matrix(GL_TEXTURE_MATRIX), as_array(identity));
    EXPECT_EQ(gl_matrix(GL_MODELVIEW_MATRIX), as_array(view * model * model));
    EXPECT_EQ(gl_int(GL_MATRIX_MODE), GL_TEXTURE);
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- Lines ----

TEST_F(RasterizerTest, LineWidthAndStippleReachTheGLAndTheCache)
{
    renderer_->set_line_width(3.0f);
    EXPECT_EQ(gl_float(GL_LINE_WIDTH), 3.0f);
    EXPECT_EQ(renderer_->state().ctx.line_width, 3.0f);

    // The factor stretches each bit of the 16-bit pattern, so 0xAAAA with factor 2 alternates two
    // pixels on and two off once stippling is enabled.
    renderer_->set_line_stipple(2, 0xAAAA);
    EXPECT_EQ(gl_int(GL_LINE_STIPPLE_REPEAT), 2);
    EXPECT_EQ(gl_int(GL_LINE_STIPPLE_PATTERN), 0xAAAA);
    EXPECT_EQ(renderer_->state().ctx.line_stipple_factor, 2);
    EXPECT_EQ(renderer_->state().ctx.line_stipple_pattern, 0xAAAA);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE)) << "switching stipple on is the caller's business";
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(RasterizerTest, RenderLineDrawsBetweenItsPointsInTheirColours)
{
    renderer_->set_depth_test_state(false);
    renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
    renderer_->gl2_matrix_load_identity(true, true, false);
    // Along the middle of row 16 (window y 16.5), from the left edge to the middle.
    const float y = 16.5f / 32.0f - 1.0f;
    const vyk::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    // The height maps back to (y + 1) * 32 = 16.5, the centre of row 16, so rounding cannot push
    // the line into a neighbouring row. In x it runs from -1 to 0, which is columns 0 to 31:
    // column 5 is on it and column 40 is past it.
    renderer_->render_line(vyk::vec4(-1.0f, y, 0.0f, 1.0f), red, vyk::vec4(0.0f, y, 0.0f, 1.0f), red);
    EXPECT_EQ(read_pixel(5, 16), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(read_pixel(40, 16)[0], 0) << "past the end point";
    EXPECT_EQ(read_pixel(5, 30)[0], 0) << "off the line";
}

// ---- Lights and materials ----

std::array<float, 4> light_value(GLenum light, GLenum name)
{
    std::array<float, 4> v{};
    glGetLightfv(light, name, v.data());
    return v;
}

// GL_SHININESS yields a single number, so only element 0 is meaningful for it and the others keep
// their zeros.
std::array<float, 4> material_value(GLenum face, GLenum name)
{
    std::array<float, 4> v{};
    glGetMaterialfv(face, name, v.data());
    return v;
}

std::array<float, 4> as_array(const vyk::vec4& v) { return {v.x, v.y, v.z, v.w}; }

TEST_F(RasterizerTest, LightParametersGoToTheLightOfTheirIndex)
{
    const vyk::vec4 ambient(0.1f, 0.2f, 0.3f, 1.0f), diffuse(0.4f, 0.5f, 0.6f, 1.0f),
        specular(0.7f, 0.8f, 0.9f, 1.0f);
    EXPECT_TRUE(renderer_->light_set_colors(2, ambient, diffuse, specular));
    EXPECT_EQ(light_value(GL_LIGHT2, GL_AMBIENT), as_array(ambient));
    EXPECT_EQ(light_value(GL_LIGHT2, GL_DIFFUSE), as_array(diffuse));
    EXPECT_EQ(light_value(GL_LIGHT2, GL_SPECULAR), as_array(specular));
    // A neighbouring light must keep its own colour, which rules out a setter that ignores the
    // index or is off by one.
    EXPECT_NE(light_value(GL_LIGHT1, GL_AMBIENT), as_array(ambient));

    const vyk::vec4 other(0.25f, 0.5f, 0.75f, 1.0f);
    // Pointers to members let one loop body check the three colour setters, each against the GL
    // parameter it should change.
    const struct {
        bool (vyk::RendererOpenGL::*set)(unsigned int, const vyk::vec4&);
        GLenum name;
    } setters[] = {
        {&vyk::RendererOpenGL::light_set_ambient, GL_AMBIENT},
        {&vyk::RendererOpenGL::light_set_diffuse, GL_DIFFUSE},
        {&vyk::RendererOpenGL::light_set_specular, GL_SPECULAR},
    };
    for (const auto& s : setters) {
        EXPECT_TRUE((renderer_->*s.set)(3, other)) << s.name;
        EXPECT_EQ(light_value(GL_LIGHT3, s.name), as_array(other)) << s.name;
    }
    // Positions are taken through the current modelview matrix: identity here.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_TRUE(renderer_->light_set_position(1, vyk::vec4(1.0f, 2.0f, 3.0f, 1.0f)));
    EXPECT_EQ(light_value(GL_LIGHT1, GL_POSITION), (std::array<float, 4>{1.0f, 2.0f, 3.0f, 1.0f}));

    renderer_->light_model_double_side(true);
    EXPECT_EQ(gl_int(GL_LIGHT_MODEL_TWO_SIDE), 1);
    renderer_->light_model_double_side(false);
    EXPECT_EQ(gl_int(GL_LIGHT_MODEL_TWO_SIDE), 0);
    EXPECT_EQ(glGetError(), NO_ERROR);

}

// GL_LIGHT0 plus an index past the GL's lights names another enum: every light call refuses
// it, answering false, the first one says so for the renderer's life, and no GL error is left
// for a later check.
TEST_F(RasterizerTest, ALightTheGlDoesNotHaveIsRefusedAndSaidOnce)
{
    // Has to exist before the first refused call, because the message appears once and would
    // otherwise be missed.
    LogCapture log;
    // Valid indices run from 0 to one below this count, so the count itself is the first index to
    // be refused.
    const auto past = static_cast<unsigned int>(gl_int(GL_MAX_LIGHTS));
    const vyk::vec4 colour(0.25f, 0.5f, 0.75f, 1.0f);
    // The largest index wraps GL_LIGHT0 + index around below GL_LIGHT0.
    for (unsigned int index : {past, past + 1, 0xFFFFFFFFu}) {
        // GL_LIGHT0 is 0x4000, so the largest index would add up to 0x3FFF. A check on the sum
        // alone would let it through as too small; the index itself has to be compared with the
        // count.
        EXPECT_FALSE(renderer_->light_set_colors(index, colour, colour, colour)) << index;
        EXPECT_FALSE(renderer_->light_set_ambient(index, colour)) << index;
        EXPECT_FALSE(renderer_->light_set_diffuse(index, colour)) << index;
        EXPECT_FALSE(renderer_->light_set_specular(index, colour)) << index;
        EXPECT_FALSE(renderer_->light_set_position(index, colour)) << index;
    }
    EXPECT_EQ(glGetError(), NO_ERROR);
    // Five setters refuse three indices each, fifteen refusals in all, yet one message is
    // expected. It names the first caller and the first index, as the full text below checks.
    EXPECT_EQ(log.count_containing("light index"), 1u);
    EXPECT_EQ(log.count_containing("light_set_colors: light index " + std::to_string(past) +
                                  " is past the " + std::to_string(past) +
                                  " fixed-function lights the GL offers - nothing set"),
              1u);
}

TEST_F(RasterizerTest, MaterialColoursGoToTheMappedFaces)
{
    const vyk::vec4 ambient(0.1f, 0.2f, 0.3f, 1.0f), diffuse(0.4f, 0.5f, 0.6f, 1.0f),
        specular(0.7f, 0.8f, 0.9f, 1.0f);
    // No face is passed here, and both faces are expected to receive the colours and the
    // shininess.
    renderer_->material_set_colors(ambient, diffuse, specular, 32.0f);
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        EXPECT_EQ(material_value(face, GL_AMBIENT), as_array(ambient));
        EXPECT_EQ(material_value(face, GL_DIFFUSE), as_array(diffuse));
        EXPECT_EQ(material_value(face, GL_SPECULAR), as_array(specular));
        EXPECT_EQ(material_value(face, GL_SHININESS)[0], 32.0f);
    }
    renderer_->material_set_shininess(8.0f);
    EXPECT_EQ(material_value(GL_BACK, GL_SHININESS)[0], 8.0f);

    // Code 1 reaches the back and 2 the front. Everything else, including 0 and 9, which are
    // passed as raw integers, falls back to both faces.
    const struct {
        int face;
        bool front;
        bool back;
    } faces[] = {{1, false, true}, {2, true, false}, {3, true, true}, {0, true, true}, {9, true, true}};
    const struct {
        bool (vyk::RendererOpenGL::*set)(const vyk::vec4&, vyk::RENDERER_POLYGON_FACE);
        GLenum name;
    } setters[] = {
        {&vyk::RendererOpenGL::material_set_ambient, GL_AMBIENT},
        {&vyk::RendererOpenGL::material_set_diffuse, GL_DIFFUSE},
        {&vyk::RendererOpenGL::material_set_specular, GL_SPECULAR},
    };
    // Blank is written to both faces before each colour, so a face that should be left alone reads
    // blank and not the colour of the previous row.
    const vyk::vec4 blank(0.0f, 0.0f, 0.0f, 1.0f), color(0.25f, 0.5f, 0.75f, 1.0f);
    for (const auto& s : setters) {
        for (const auto& f : faces) {
            (renderer_->*s.set)(blank, vyk::RENDERER_POLYGON_FACE_FRONT_AND_BACK);
            (renderer_->*s.set)(color, static_cast<vyk::RENDERER_POLYGON_FACE>(f.face));
            EXPECT_EQ(material_value(GL_FRONT, s.name), as_array(f.front ? color : blank))
                << s.name << " face " << f.face;
            EXPECT_EQ(material_value(GL_BACK, s.name), as_array(f.back ? color : blank))
                << s.name << " face " << f.face;
        }
    }
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// ---- On a context that Mesa caps at GL 2.1 (run by its own CTest entry) ----

const int BAND_VIEW_SIZE = 256;

// Builds its window by hand instead of using start_renderer(), because the band test needs a 256
// pixel view. The window is initialized before the renderer starts, and the tests are skipped
// unless the resulting context reports version 2.1.
class RasterizerGL21Test : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = make_renderer();
        vyk::RenderWindow* window = renderer_->render_window_create();
        platform::GLView* view = platform::gl_view_create("band", 0, 0, BAND_VIEW_SIZE, BAND_VIEW_SIZE, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        views_.push_back(view);
        vyk::RenderWindowData data = gltest::window_data(view, 2);
        data.width = BAND_VIEW_SIZE;
        data.height = BAND_VIEW_SIZE;
        ASSERT_TRUE(renderer_->render_window_initialize(window, &data, nullptr));
        ASSERT_TRUE(renderer_->start());
        // The version can be asked for only after start(), since glGetString() needs a current
        // context.
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Searching backwards from position 0 matches the prefix alone, so a version that merely
        // contains 2.1 further on is not accepted.
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }

    InspectableRenderer* renderer_ = nullptr;
};

TEST_F(RasterizerGL21Test, ResetRaisesNoError)
{
    drain_gl_errors();
    // A state that GL 2.1 does not know would leave an error such as GL_INVALID_ENUM behind, so
    // the reset has to keep to what this context supports.
    EXPECT_TRUE(renderer_->reset_render_states());
    EXPECT_EQ(glGetError(), NO_ERROR);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(RasterizerGL21Test, DebugTriangleClearsAndDrawsOnlyInItsBand)
{
    renderer_->clear_color_buffer(0.0f, 0.0f, 1.0f, 1.0f);
    // GREATER is not the GL's default, so finding it again at the end shows that the caller's
    // function was restored and not simply set to the default.
    renderer_->set_depth_test_func(vyk::RENDERER_CMP_FUNC_GREATER);
    // The caller's matrix mode is not the modelview: the pushed matrix must still come back.
    glMatrixMode(GL_PROJECTION);
    drain_gl_errors();

    // The lower left half of the band: band y -1 is window row 28, +1 is row 228.
    const vyk::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    // Within the band, x from -1 to 0 covers columns 0 to 127 and the height covers rows 28 to
    // 227. At row 40 the slanted edge is near column 120, so column 10 is well inside.
    renderer_->render_triangle_gl2(vyk::vec4(-1.0f, -1.0f, 0.0f, 1.0f), red, vyk::vec4(0.0f, -1.0f, 0.0f, 1.0f), red,
                                   vyk::vec4(-1.0f, 1.0f, 0.0f, 1.0f), red);
    EXPECT_EQ(glGetError(), NO_ERROR);

    const std::array<int, 4> blue{0, 0, 255, 255};
    const std::array<int, 4> triangle{255, 0, 0, 255};
    EXPECT_EQ(read_pixel(10, 40), triangle);
    EXPECT_EQ(read_pixel(10, 28), triangle) << "the band's lowest row";
    EXPECT_EQ(read_pixel(10, 27), blue) << "below the band";
    EXPECT_EQ(read_pixel(200, 250), blue) << "above the band";
    // Row 228 is the first one above the band: 28 + 200 rows, with the upper end excluded.
    EXPECT_EQ(read_pixel(10, 228), blue) << "the row after the band";
    // Inside the band but to the right of the triangle, so it shows the band's own background and
    // not the blue clear. Green and blue may be one step off because of rounding.
    const std::array<int, 4> band = read_pixel(200, 200);
    EXPECT_EQ(band[0], 102);
    EXPECT_NEAR(band[1], 77, 1);
    EXPECT_NEAR(band[2], 77, 1);

    // Everything comes back.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{0, 0, BAND_VIEW_SIZE, BAND_VIEW_SIZE}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(gl_int(GL_DEPTH_FUNC), GL_GREATER);
    EXPECT_EQ(gl_int(GL_MATRIX_MODE), GL_PROJECTION);
    // A depth of 1 means that nothing is left pushed. A missing pop would show as 2 and would add
    // up with every debug triangle drawn.
    EXPECT_EQ(gl_int(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(gl_int(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(gl_int(GL_CURRENT_PROGRAM), 0);
}

}  // namespace

}  // namespace renderer_opengl_rasterizer_test
