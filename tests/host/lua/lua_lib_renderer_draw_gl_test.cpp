// The renderer library's drawing, fixed-function and shadow-mapping rows in a script state of a
// headless window: what they draw, read back pixel by pixel, and the GL state they leave.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <array>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "host/capi/capi_gpu_program.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_renderer_draw_gl_test {

namespace {

using hosttest::COLUMN_TRIANGLES_VERTEX_SHADER;
using hosttest::gl_proc;
using hosttest::Pixel;

// A refused name leaves the -1 in place, which differs from the enum values, the texture binding
// and the limits that the tests expect.
GLint draw_test_gl_integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// ---- Draws of the bound vertex data ----

class LuaLibRendererDrawGLTest : public luatest::LuaScriptGLTest {
protected:
    // The lit columns after `code` ran over a cleared view with the column program bound.
    std::set<int> columns_lit_by(const std::string& code)
    {
        // The state is set again for every snippet, so no case depends on the one before. With
        // depth test and culling off, a triangle cannot vanish because of its depth or its
        // winding. The program and the vertex array are left as the caller bound them.
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // A fatal assertion needs a function that returns void, so this one only records the
        // failure and the columns are still read.
        EXPECT_TRUE(lua_runs(state, code));
        return hosttest::lit_columns(WIDTH, HEIGHT);
    }
};

TEST_F(LuaLibRendererDrawGLTest, RangesDrawFromTheirFirstPrimitiveAndUnknownTypesDrawTriangles)
{
    int program = 0;
    // No vertex buffer is filled in this test, so the positions have to come from the vertex
    // shader itself.
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "columns", COLUMN_TRIANGLES_VERTEX_SHADER,
                                      hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0").c_str(),
                                      nullptr, nullptr, nullptr, nullptr),
              1);
    ASSERT_EQ(qoz_gpu_program_bind(0, program), 1);
    // The renderer draws with the vertex array bound through it; core profiles need one.
    GLuint array = 0;
    gl_proc<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays")(1, &array);
    window->get_renderer()->vertex_buffer_bind_vao_gl(array);

    struct Case {
        const char* code;
        std::set<int> lit;
    };
    // Three vertices make one column, so vertex 4 lies in column 1 and vertex 6 in column 2. The
    // triangle, point and line rows take a count and then a first primitive; draw_primitives takes
    // a type, a first vertex and a vertex count. A first of 1.9 acts as 1. In the last two cases
    // 2147483649 * 2 and 1431655766 * 3 are both 2^32 + 2, so one overflows the vertex count and
    // the other the first vertex.
    const Case cases[] = {
        {"kq_renderer.draw_triangles(3, 0)", {0, 1, 2}},
        // Triangles 1 and 2: vertices 3 to 8.
        {"kq_renderer.draw_triangles(2, 1)", {1, 2}},
        {"kq_renderer.draw_triangles(2, 1.9)", {1, 2}},
        {"kq_renderer.draw_points(0, 5)", {}},
        {"kq_renderer.draw_points(1, 4)", {1}},
        // Line 3: vertices 6 and 7, in the third column.
        {"kq_renderer.draw_lines(1, 3)", {2}},
        {"kq_renderer.draw_primitives(12, 0, 3)", {0}},
        {"kq_renderer.draw_primitives(0, 3, 6)", {1, 2}},
        {"kq_renderer.draw_primitives(8, 6, 1)", {2}},
        {"kq_renderer.draw_triangles()", {}},
        // Vertex counts past what a draw takes, which 32 bits would wrap to 2: nothing drawn.
        {"kq_renderer.draw_lines(2147483649, 0)", {}},
        {"kq_renderer.draw_triangles(1, 1431655766)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(columns_lit_by(c.code), c.lit);
    }
    // The array is unbound through the renderer, the way it was bound, before its name is deleted.
    window->get_renderer()->vertex_buffer_bind_vao_gl(0);
    gl_proc<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays")(1, &array);
    // One check at the end covers every draw above, so the refused draws must not have reached GL
    // with values that it rejects.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- The progress bar ----

TEST_F(LuaLibRendererDrawGLTest, TheProgressBarIsARedBarOfThePercentOfTheWidthAtMidHeight)
{
    ASSERT_TRUE(lua_runs(state, "kq_renderer.display_progress_bar(50)"));
    // 20 pixels high from height / 2 - 10, half the width from the left edge.
    const int bottom = HEIGHT / 2 - 10;
    const std::vector<Pixel> frame = hosttest::read_frame(WIDTH, HEIGHT);
    // Every pixel of the window is compared, so a bar that is too wide, too high or in the wrong
    // place fails as surely as a missing one.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            // The bar's rows run from bottom to bottom + 19, counted upwards from the lower edge
            // as GL does, and its last column is WIDTH / 2 - 1.
            const bool in_bar = x < WIDTH / 2 && y >= bottom && y < bottom + 20;
            const Pixel expected = in_bar ? hosttest::RED : Pixel{0, 0, 0, 255};
            const Pixel& got = frame[static_cast<size_t>(y) * WIDTH + x];
            // The fatal form stops at the first wrong pixel. A shifted bar would otherwise report
            // a failure for each pixel it misses.
            ASSERT_EQ(got, expected) << "at " << x << ", " << y;
        }
    // The viewport stays at the bar.
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, bottom, WIDTH / 2, 20}));
    // A scissor test left on would go on clipping later clears and draws to its box.
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);

    // Wider than the window: the window cuts it off.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.display_progress_bar(150)"));
    // At 150 percent the bar is one and a half windows wide, so even the last column has to be
    // red. Row bottom + 20 is the first one above the bar and has to stay black.
    EXPECT_EQ(hosttest::read_pixel(WIDTH - 1, bottom), hosttest::RED);
    EXPECT_EQ(hosttest::read_pixel(WIDTH - 1, bottom + 20), (Pixel{0, 0, 0, 255}));
}

// ---- Shadow mapping ----

// Keeps the light pass's texture matrix alive in the program.
const char* const TEXTURE_MATRIX_VERTEX_SHADER =
    "#version 330\n"
    "uniform mat4 qoz3d_TextureMatrix;\n"
    "void main() { gl_Position = qoz3d_TextureMatrix * vec4(0.0, 0.0, 0.0, 1.0); }\n";

// A snapshot of the GL state that the depth passes change, compared as a whole so that a failure
// shows every value at once.
struct RendererShadowPassState {
    GLint depth_func;
    GLboolean depth_mask;
    GLboolean cull;
    GLint cull_mode;
    GLboolean colour_write;
    GLboolean blend;

    static RendererShadowPassState read()
    {
        // GL writes four flags for the colour mask, one for each channel, so the array needs four
        // places although only red's flag is kept.
        GLboolean colour[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, colour);
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        return {draw_test_gl_integer(GL_DEPTH_FUNC), mask, glIsEnabled(GL_CULL_FACE),
                draw_test_gl_integer(GL_CULL_FACE_MODE), colour[0], glIsEnabled(GL_BLEND)};
    }
    // The cull mode counts only while culling is on, because GL keeps the last mode after culling
    // is switched off. The expected states without culling can therefore hold 0, which is no cull
    // mode. The culling flags are already known to be equal at that point, so either operand's
    // flag would do.
    bool operator==(const RendererShadowPassState& o) const
    {
        return depth_func == o.depth_func && depth_mask == o.depth_mask && cull == o.cull &&
               (!cull || cull_mode == o.cull_mode) && colour_write == o.colour_write &&
               blend == o.blend;
    }
};

// GoogleTest finds this function through the type's namespace and uses it in failure messages.
// GLboolean is a character type, so without the casts the flags would be printed as raw
// characters.
void PrintTo(const RendererShadowPassState& s, std::ostream* out)
{
    *out << "func " << s.depth_func << " mask " << int(s.depth_mask) << " cull " << int(s.cull)
         << " mode " << s.cull_mode << " colour " << int(s.colour_write) << " blend "
         << int(s.blend);
}

TEST_F(LuaLibRendererDrawGLTest, DepthPassesSetTheirStatesAndTheV2FormsTheirCulling)
{
    using State = RendererShadowPassState;
    // The values follow the order of the struct's fields: depth function, depth writes, culling,
    // cull mode, colour writes, blending. A depth pass writes depth but no colour.
    const State zpass_back = {GL_LESS, GL_TRUE, GL_TRUE, GL_BACK, GL_FALSE, GL_FALSE};
    const State zpass_front = {GL_LESS, GL_TRUE, GL_TRUE, GL_FRONT, GL_FALSE, GL_FALSE};
    const State zpass_none = {GL_LESS, GL_TRUE, GL_FALSE, 0, GL_FALSE, GL_FALSE};
    // Leaving a depth pass turns colour writes on again but does not bring back blending, which
    // was on before the first pass.
    const State after = {GL_LESS, GL_TRUE, GL_FALSE, 0, GL_TRUE, GL_FALSE};
    const State after_front = {GL_LESS, GL_TRUE, GL_TRUE, GL_FRONT, GL_TRUE, GL_FALSE};
    struct Case {
        const char* code;
        RendererShadowPassState expected;
    };
    // The cases run in order on one context, and each starts from the state that the one before it
    // left. The fourth needs this: mode 7 keeps the front culling that the third set. Moving or
    // removing a case can change what the next one should expect.
    const Case cases[] = {
        {"kq_renderer.shadow_mapping_enable_zpass_states()", zpass_back},
        {"kq_renderer.shadow_mapping_disable_zpass_states()", after},
        {"kq_renderer.shadow_mapping_enable_zpass_states_v2(2)", zpass_front},
        // Any other mode leaves culling as it was.
        {"kq_renderer.shadow_mapping_disable_zpass_states_v2(7)", after_front},
        {"kq_renderer.shadow_mapping_enable_zpass_states_v2(0)", zpass_none},
        {"kq_renderer.shadow_mapping_disable_zpass_states_v2(0)", after},
    };
    // With blending on from the start, the first expected state holds only if the pass itself
    // turns it off.
    glEnable(GL_BLEND);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(lua_runs(state, c.code));
        EXPECT_EQ(RendererShadowPassState::read(), c.expected);
    }
}

TEST_F(LuaLibRendererDrawGLTest, TheLightPassComparesOnTheUnitAndGivesTheProgramItsMatrix)
{
    vyk::GpuRenderTarget* target = window->get_renderer()->gpu_render_target_create_2d(
        window->get_renderer_gpu(), 16, 16, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, false, false, 0);
    ASSERT_NE(target, nullptr);
    // The light pass samples the target's depth, so the target has to carry a depth texture that
    // can be bound, not just a depth buffer.
    ASSERT_NE(target->gl_get_depth_texture(), 0u);
    int program = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "light pass", TEXTURE_MATRIX_VERTEX_SHADER,
                                      hosttest::solid_pixel_shader("1.0, 1.0, 1.0, 1.0").c_str(),
                                      nullptr, nullptr, nullptr, nullptr),
              1);
    ASSERT_EQ(qoz_gpu_program_bind(0, program), 1);
    // The id in `program` belongs to the host library, while the uniform queries need GL's own
    // name, so the name is taken from the program just bound.
    const GLuint name = static_cast<GLuint>(draw_test_gl_integer(GL_CURRENT_PROGRAM));
    const GLint location =
        gl_proc<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation")(name, "qoz3d_TextureMatrix");
    // A uniform that the linker dropped as unused would give -1 here, and the matrix could not be
    // read back later.
    ASSERT_GE(location, 0);
    lua_pushinteger(state, target->getid());
    lua_setglobal(state, "target");
    lua_pushinteger(state, program);
    lua_setglobal(state, "program");

    // An identity light camera leaves the bias alone: scale and shift by a half.
    ASSERT_TRUE(lua_runs(state,
                         "light = kq_camera.create_persp(60, 1, 0.1, 10)\n"
                         "local identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}\n"
                         "kq_camera.set_projection_matrix_4x4(light, table.unpack(identity))\n"
                         "kq_camera.set_view_matrix_4x4(light, table.unpack(identity))\n"
                         "kq_renderer.shadow_mapping_prepare_light_pass(target, 3, light,\n"
                         "                                              program)"));
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(draw_test_gl_integer(GL_DEPTH_FUNC), GL_EQUAL);
    EXPECT_EQ(RendererShadowPassState::read().depth_mask, GL_FALSE);
    // The binding and the texture parameters are read from the active unit, so unit 3, the one
    // passed to the row, has to be selected first.
    gl_proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture")(GL_TEXTURE3);
    EXPECT_EQ(static_cast<GLuint>(draw_test_gl_integer(GL_TEXTURE_BINDING_2D)),
              target->gl_get_depth_texture());
    GLint compare = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
    EXPECT_EQ(compare, GL_COMPARE_REF_TO_TEXTURE);
    // The program keeps the matrix with its uniforms until the script sends them.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.bind(program)\n"
                                "kq_gpu_program.bind_uniforms(program)"));
    float matrix[16] = {};
    gl_proc<PFNGLGETUNIFORMFVPROC>("glGetUniformfv")(name, location, matrix);
    // The matrix is laid out column by column, so the last four numbers are the shift. It maps -1
    // to -1 * 0.5 + 0.5 = 0 and 1 to 1, which turns clip coordinates into texture coordinates and
    // depths.
    const float bias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(matrix[i], bias[i]) << i;

    ASSERT_TRUE(lua_runs(state, "kq_renderer.shadow_mapping_finish_light_pass(target, 3)"));
    // `compare` still holds the comparing mode from the earlier check, so a query that wrote
    // nothing could not pass for GL_NONE. No unit is selected again, so this reads whatever the
    // row left on the active one.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
    EXPECT_EQ(compare, GL_NONE);
    EXPECT_EQ(draw_test_gl_integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(RendererShadowPassState::read().depth_mask, GL_TRUE);
    gl_proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture")(GL_TEXTURE0);

    // Unknown target, camera and program: the depth states only, nothing else reached.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.shadow_mapping_prepare_light_pass(99999, 3, 0, 0)\n"
                                "kq_renderer.shadow_mapping_prepare_light_pass()"));
    // The depth function was GL_LESS before these calls, so GL_EQUAL shows that the states are set
    // even when every id is unknown or absent.
    EXPECT_EQ(draw_test_gl_integer(GL_DEPTH_FUNC), GL_EQUAL);
    ASSERT_TRUE(lua_runs(state, "kq_renderer.shadow_mapping_finish_light_pass()"));
    EXPECT_EQ(draw_test_gl_integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Tessellation, on a GL 4 context ----

class LuaLibRendererTessellationGLTest : public luatest::LuaScriptGLTest {
protected:
    // The fixture asks this for the context's major version. Patches came with GL 4, so the patch
    // queries below need it.
    int gl_major() const override { return 4; }
};

TEST_F(LuaLibRendererTessellationGLTest, PatchSizesAboveTheMaximumWarnAndSetTheMaximum)
{
    const GLint maximum = draw_test_gl_integer(GL_MAX_PATCH_VERTICES);
    // The size 4 used below has to be within the maximum, or the first call would be limited and
    // would warn as well.
    ASSERT_GT(maximum, 3);
    LogCapture log;
    ASSERT_TRUE(lua_runs(state, "kq_renderer.tessellation_set_num_patch_vertices(4)"));
    EXPECT_EQ(draw_test_gl_integer(GL_PATCH_VERTICES), 4);
    // This relies on a maximum below 1000; the value set is then the maximum itself and not the
    // earlier 4.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.tessellation_set_num_patch_vertices(1000)"));
    EXPECT_EQ(draw_test_gl_integer(GL_PATCH_VERTICES), maximum);
    const std::string warning = "GL_PATCH_VERTICES value (1000) set to GL_MAX_PATCH_VERTICES (" +
                                std::to_string(maximum) + ")";
    size_t warnings = 0;
    // Every line about patch sizes is counted, not only the expected one, so a warning for the
    // accepted size 4 would make the count 2.
    for (const std::string& line : log.lines())
        if (line.find("GL_PATCH_VERTICES value") != std::string::npos) {
            ++warnings;
            EXPECT_NE(line.find(warning), std::string::npos) << line;
        }
    EXPECT_EQ(warnings, 1u);
}

// ---- Fixed-function texturing and matrices, on a GL 2 context ----

class LuaLibRendererFixedFunctionGLTest : public luatest::LuaScriptGLTest {
protected:
    // Switching GL_TEXTURE_2D on and off belongs to the fixed-function pipeline, which core
    // profiles no longer have, so these tests ask for an old context.
    int gl_major() const override { return 2; }
};

TEST_F(LuaLibRendererFixedFunctionGLTest, Texture2dStateSwitchesFixedFunctionTexturing)
{
    // Light userdata carries the bare pointer, and Lua neither owns nor frees it. The _ptr row
    // takes the renderer in this form.
    lua_pushlightuserdata(state, window->get_renderer());
    lua_setglobal(state, "renderer");
    ASSERT_TRUE(lua_runs(state, "kq_renderer.set_texture2d_state(1)"));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    ASSERT_TRUE(lua_runs(state, "kq_renderer.set_texture2d_state_ptr(renderer, 0)"));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    // Neither nil nor a number is a renderer pointer. Both calls ask for 1 while texturing is off,
    // so a call that took effect would show.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.set_texture2d_state_ptr(nil, 1)\n"
                                "kq_renderer.set_texture2d_state_ptr(12, 1)"));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
}

// ---- The error scene's information lines, over the real library ----

TEST_F(LuaLibRendererFixedFunctionGLTest, TheErrorScenesExtensionCountIsWrittenInDigits)
{
    // The FRAME script's text: the one CDATA section after its script element opens.
    const std::string scene = core->default_error_xml_scene_text();
    // Each search starts where the last one ended, so the section found is the one that belongs to
    // the FRAME script and not an earlier one.
    const size_t element = scene.find("run_mode=\"FRAME\"");
    ASSERT_NE(element, std::string::npos);
    const size_t begin = scene.find("<![CDATA[", element);
    ASSERT_NE(begin, std::string::npos);
    const size_t end = scene.find("]]>", begin);
    ASSERT_NE(end, std::string::npos);
    // The opening mark <![CDATA[ is 9 characters long, so the text starts 9 after it and is that
    // much shorter than the distance between the marks.
    const std::string frame_script = scene.substr(begin + 9, end - begin - 9);

    // The font function is replaced in this script state so that the texts are collected instead
    // of drawn. The viewport function becomes empty, and the window size globals are set before
    // the frame script runs.
    ASSERT_TRUE(lua_runs(state,
                         "rendered = {}\n"
                         "kq_utils.font_render = function(font, x, y, r, g, b, a, text)\n"
                         "  rendered[#rendered + 1] = text\n"
                         "end\n"
                         "kq_utils.font_set_viewport_info = function() end\n"
                         "kq_winW, kq_winH = 64, 48"));
    ASSERT_TRUE(lua_runs(state, frame_script));
    lua_getglobal(state, "rendered");
    std::vector<std::string> texts;
    // lua_geti pushes the element and returns its type, so the loop ends at the first value that
    // is no string, normally the nil after the last text.
    for (lua_Integer i = 1; lua_geti(state, -1, i) == LUA_TSTRING; ++i) {
        texts.push_back(lua_tostring(state, -1));
        lua_pop(state, 1);
    }
    // Two values remain: the one that ended the loop, which was not popped, and the table itself.
    lua_pop(state, 2);

    const std::string start = "- OpenGL extensions: ";
    size_t lines = 0;
    for (const std::string& text : texts) {
        // Searching backwards from position 0 can only match at the very start, so this skips
        // texts that do not begin with the label.
        if (text.rfind(start, 0) != 0)
            continue;
        ++lines;
        const std::string count = text.substr(start.size());
        // The digit loop passes on an empty text without checking anything, so emptiness is tested
        // on its own.
        EXPECT_FALSE(count.empty());
        // A count written as a float, such as 250.0, fails at the point. The cast is needed
        // because isdigit is undefined for negative character values.
        for (char c : count)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << text;
    }
    // Without this the test would pass when no text carried the label at all.
    EXPECT_EQ(lines, 1u);
}

}  // namespace

}  // namespace lua_lib_renderer_draw_gl_test
