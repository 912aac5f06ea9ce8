// The `gl` table of the Lua states on a real headless context: what scripts set is what GL
// holds.
#include "host/lua/lua_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "host/lua/kmod_lua.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

// Runs short Lua scripts against a live GL context, then asks GL itself, through glGetIntegerv,
// glIsEnabled and a pixel read back, whether the calls took effect. One fixture makes its own
// small view and context in SetUp; the other leaves that to a helper, so that each test can choose
// the GL major version of its window. Both create the script state after the context, because the
// scripts and the C++ queries must work on the same current context. The window tests also capture
// the log, since a refused capability shows up there and not as a GL error.
class LuaGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        view = platform::gl_view_create("lua gl", 0, 0, 32, 32, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        platform::GLAttributes attributes;
        ASSERT_NE(platform::gl_context_create(view, attributes, nullptr), nullptr)
            << platform::last_error();
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so the view can still be null
    // here. The host is a member and is destroyed only later, with the fixture.
    void TearDown() override { platform::gl_view_destroy(view); }

    platform::GLView* view = nullptr;
    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

TEST_F(LuaGLTest, ClearFromAScriptReadsBack)
{
    // Lua's / is float division, so 128 / 255 gives about 0.502, which an 8-bit channel stores as
    // 128.
    ASSERT_TRUE(lua_runs(
        state, "gl.ClearColor(1, 128 / 255, 0, 1); gl.Clear(gl.COLOR_BUFFER_BIT); gl.Finish()"));
    const hosttest::Pixel pixel = hosttest::read_pixel(8, 8);
    const int orange[4] = {255, 128, 0, 255};
    // The tolerance of 1 allows for rounding when the float colour is stored.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pixel[i], orange[i], 1) << "channel " << i;
}

TEST_F(LuaGLTest, StateSetByAScriptIsWhatGLHolds)
{
    struct Case {
        const char* script;
        GLenum query;
        std::vector<GLint> expected;
    };
    // The cases share one context and run in order, so state set by one stays for the next.
    // BlendFunc appears twice because each query reads only one of its two factors. ColorMask
    // mixes booleans with numbers: 0 is true in plain Lua, yet must arrive here as false.
    const Case cases[] = {
        {"gl.Enable(gl.DEPTH_TEST)", GL_DEPTH_TEST, {1}},
        {"gl.Enable(gl.BLEND); gl.Disable(gl.BLEND)", GL_BLEND, {0}},
        {"gl.Viewport(1, 2, 30, 40)", GL_VIEWPORT, {1, 2, 30, 40}},
        {"gl.Scissor(3, 4, 5, 6)", GL_SCISSOR_BOX, {3, 4, 5, 6}},
        {"gl.BlendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA)", GL_BLEND_SRC_RGB, {GL_SRC_ALPHA}},
        {"gl.BlendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA)",
         GL_BLEND_DST_RGB,
         {GL_ONE_MINUS_SRC_ALPHA}},
        {"gl.DepthFunc(gl.GEQUAL)", GL_DEPTH_FUNC, {GL_GEQUAL}},
        {"gl.DepthMask(false)", GL_DEPTH_WRITEMASK, {0}},
        {"gl.CullFace(gl.FRONT)", GL_CULL_FACE_MODE, {GL_FRONT}},
        {"gl.ColorMask(true, false, 1, 0)", GL_COLOR_WRITEMASK, {1, 0, 1, 0}},
        {"gl.PointSize(4)", GL_POINT_SIZE, {4}},
        {"gl.LineWidth(1)", GL_LINE_WIDTH, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(lua_runs(state, c.script));
        // glGetIntegerv isn't told the buffer's size; four fits the longest answers here, such as
        // the viewport. A slot GL leaves unwritten stays -1, which no case expects.
        std::vector<GLint> values(4, -1);
        glGetIntegerv(c.query, values.data());
        // Drops the unused slots: for DEPTH_TEST {1, -1, -1, -1} becomes {1}.
        values.resize(c.expected.size());
        EXPECT_EQ(values, c.expected);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LuaGLTest, StringsAndErrorsComeFromTheCurrentContext)
{
    std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_TRUE(lua_runs(state, "assert(gl.GetString(gl.VERSION) == '" + version + "')"));
    // Reading the error also clears it, so the second GetError must find none.
    EXPECT_TRUE(lua_runs(state, R"lua(
        gl.Enable(0x1234)
        assert(gl.GetError() == gl.INVALID_ENUM)
        assert(gl.GetError() == gl.NO_ERROR)
    )lua"));
}

// ---- On a window's render thread: the window's renderer refuses the fixed-function pipeline ----

const GLenum LIGHTING = 0x0B50;
const GLenum TEXTURE_2D = 0x0DE1;

class LuaGLWindowTest : public capitest::CapiGLTest {
protected:
    // Each test must call this first, since the state is null until then.
    void open(int gl_major)
    {
        ASSERT_NO_FATAL_FAILURE(open_window("lua gl window", 16, 16, gl_major));
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
        // GL can hold several error flags, so this loops until none is left; otherwise an error
        // from the setup would be blamed on a script.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

// A core profile would keep GL_INVALID_ENUM for whatever checks next: the window's renderer
// refuses the capability instead, once in the log per window and call however often a
// script's frame makes it.
TEST_F(LuaGLWindowTest, FixedFunctionCapabilitiesOnACoreProfileAreRefusedWithoutAGLError)
{
    ASSERT_NO_FATAL_FAILURE(open(3));
    LogCapture log;
    // Three frames make six refused calls, but only two log lines may result, one for Enable and
    // one for Disable.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(lua_runs(state, R"lua(
            gl.Enable(0x0B50)
            assert(gl.GetError() == gl.NO_ERROR)
            gl.Disable(0x0DE1)
            assert(gl.GetError() == gl.NO_ERROR)
            gl.Enable(gl.BLEND)
        )lua"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "a capability of the core profile is switched";
    const std::string refused = ": a core-profile context has no fixed-function pipeline";
    EXPECT_EQ(log.count_containing("gl.Enable(0x0B50)" + refused), 1u);
    EXPECT_EQ(log.count_containing("gl.Disable(0x0DE1)" + refused), 1u);
    // The total of 2 shows that nothing beyond the two messages above was refused, BLEND included.
    EXPECT_EQ(log.count_containing(refused), 2u);
}

TEST_F(LuaGLWindowTest, FixedFunctionCapabilitiesOnACompatibilityContextAreSwitched)
{
    ASSERT_NO_FATAL_FAILURE(open(2));
    LogCapture log;
    ASSERT_TRUE(lua_runs(state, "gl.Enable(0x0B50); gl.Enable(0x0DE1)"));
    EXPECT_TRUE(glIsEnabled(LIGHTING));
    EXPECT_TRUE(glIsEnabled(TEXTURE_2D));
    // Texturing was switched on first because it is off by default, where a Disable without effect
    // would go unnoticed.
    ASSERT_TRUE(lua_runs(state, "gl.Disable(0x0DE1)"));
    EXPECT_FALSE(glIsEnabled(TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.count_containing("fixed-function"), 0u);
}

}  // namespace
