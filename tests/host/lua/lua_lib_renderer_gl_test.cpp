// The renderer library in a script state of a headless window: the state it sets in the
// window's GL context and what the driver tells through it.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "platform/platform_gl.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

// Each test runs Lua snippets against kq_renderer and then reads the outcome from the driver with
// plain GL queries or the platform's swap interval, so a row that only records a value can be told
// from one that changes the context. The GL helpers read whichever context is current, and
// lua_text fetches a string through the script state for comparison with the driver's own. Context
// state lasts through a test: a later step often relies on the factors, cull face or interval an
// earlier one left, so steps cannot be reordered freely.
class LuaLibRendererGLTest : public luatest::LuaScriptGLTest {
protected:
    // GL writes nothing when it rejects a name, so a failed query returns -1 and cannot pass for
    // GL_ZERO or another valid value.
    static GLint gl_integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    // A driver text is cut to its first 127 characters before the comparison, so a longer one
    // matches only a row that returns the same 127. glGetString returns null on an error, and
    // building a std::string from null would be undefined.
    static std::string gl_text(GLenum name)
    {
        const GLubyte* text = glGetString(name);
        return text ? std::string(reinterpret_cast<const char*>(text)).substr(0, 127) : "";
    }

    // Evaluates one Lua expression. The type is tested with lua_type because lua_isstring would
    // also accept a number; a failed run never gets that far, so its error message is not mistaken
    // for a result.
    std::string lua_text(const std::string& expression)
    {
        lua_settop(state, 0);
        if (luaL_dostring(state, ("return " + expression).c_str()) != LUA_OK ||
            lua_type(state, -1) != LUA_TSTRING)
            return "(no text)";
        // Copied before the stack is cleared: Lua guarantees the pointer only while the string is
        // still on it.
        std::string text = lua_tostring(state, -1);
        lua_settop(state, 0);
        return text;
    }
};

TEST_F(LuaLibRendererGLTest, BlendingOnTakesItsPresetOnlyFromAText)
{
    // Blending starts off with source factor code 0, which arrives as GL_ZERO. Neither the number
    // 5 nor a missing argument may change that, although Lua could convert 5 to a text.
    ASSERT_TRUE(lua_runs(state,
                         "kq_renderer.blending_off()\n"
                         "kq_renderer.set_blending_factors(0, 1)\n"
                         "kq_renderer.blending_on(5)\n"
                         "kq_renderer.blending_on()"));
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(gl_integer(GL_BLEND_SRC_RGB), GL_ZERO);

    // The words after alpha2 do not stop the preset from being recognised.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.blending_on('alpha2 and more')"));
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_EQ(gl_integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(gl_integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // An unknown preset switches blending on and keeps the factors.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.blending_off()\n"
                                "kq_renderer.blending('screen')"));
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_EQ(gl_integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
}

TEST_F(LuaLibRendererGLTest, CullingWaitsForApplyExceptInTheCombinedRows)
{
    // back_face_culling(0) applies itself, so the test starts with culling really off. The two
    // rasterizer setters after it only record, and GL must still report culling off until the
    // apply.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.back_face_culling(0)\n"
                                "kq_renderer.rasterizer_set_cull_state(1)\n"
                                "kq_renderer.rasterizer_set_cull_face(2)"));
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    ASSERT_TRUE(lua_runs(state, "kq_renderer.rasterizer_apply_states()"));
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    // Face code 2 is the front face.
    EXPECT_EQ(gl_integer(GL_CULL_FACE_MODE), GL_FRONT);

    // The combined row sets the face and applies it in one call: GL moves from GL_FRONT to GL_BACK
    // with no separate apply.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.back_face_culling(1)"));
    EXPECT_EQ(gl_integer(GL_CULL_FACE_MODE), GL_BACK);
    ASSERT_TRUE(lua_runs(state, "kq_renderer.front_face_culling(0)"));
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);

    // 9 is no known comparison code, and the context ends up with GL_LESS.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.set_depth_test_func(9)"));
    EXPECT_EQ(gl_integer(GL_DEPTH_FUNC), GL_LESS);
}

TEST_F(LuaLibRendererGLTest, VsyncZeroTurnsTheSwapIntervalOffAndIsNeverReported)
{
    // get_vsync answers -1 even while the interval is 1, so the real value has to be read from the
    // platform.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.set_vsync(1)\n"
                                "assert(kq_renderer.get_vsync() == -1)"));
    ASSERT_EQ(platform::gl_get_swap_interval(), 1);
    // true is no number: an argument error that leaves the interval as it was.
    EXPECT_FALSE(lua_runs(state, "kq_renderer.set_vsync(true)"));
    EXPECT_EQ(platform::gl_get_swap_interval(), 1);
    ASSERT_TRUE(lua_runs(state, "kq_renderer.set_vsync(0)\n"
                                "assert(kq_renderer.get_vsync() == -1)"));
    EXPECT_EQ(platform::gl_get_swap_interval(), 0);
    // Starting from 0, a 2 gives an interval of 1: the argument acts as a switch and not as a
    // count of frames.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.vsync(2)"));
    EXPECT_EQ(platform::gl_get_swap_interval(), 1);
}

TEST_F(LuaLibRendererGLTest, ExtensionsAreCheckedOnlyByTheirTextName)
{
    // Valid indexes run from 0 to n - 1; n and -1 are outside and must return without raising an
    // error. The added space shows that the whole name has to match, and 42 or no argument answers
    // 0 where a script might expect an argument error.
    EXPECT_TRUE(lua_runs(state,
                         "local r = kq_renderer\n"
                         "local n = r.get_num_opengl_extensions()\n"
                         "assert(n > 0 and math.type(n) == 'float')\n"
                         "local first = r.get_opengl_extension(0)\n"
                         "assert(first ~= '')\n"
                         "assert(r.check_opengl_extension(first) == 1)\n"
                         "assert(r.check_opengl_extension(first .. ' ') == 0)\n"
                         "assert(r.check_opengl_extension(42) == 0)\n"
                         "assert(r.check_opengl_extension() == 0)\n"
                         "assert(r.get_opengl_extension(n) == '')\n"
                         "assert(r.get_opengl_extension(-1) == '')"));
}

TEST_F(LuaLibRendererGLTest, ErrorCodesAreNamedAndTheQueueDrainsOneCodeACall)
{
    // Codes 7 and -1 stand for the unknown ones, and the text '1282' is read as a number. The
    // assert message carries the code, since pairs visits the table in no fixed order.
    EXPECT_TRUE(lua_runs(state,
                         "local names = {[0] = 'GL_NO_ERROR', [1280] = 'GL_INVALID_ENUM',\n"
                         "  [1282] = 'GL_INVALID_OPERATION', [1286] =\n"
                         "  'GL_INVALID_FRAMEBUFFER_OPERATION', [32817] = 'GL_TABLE_TOO_LARGE',\n"
                         "  [7] = 'GL_UNKNOWN_ERROR', [-1] = 'GL_UNKNOWN_ERROR'}\n"
                         "for code, name in pairs(names) do\n"
                         "  local got = kq_renderer.opengl_error_code_to_str(code)\n"
                         "  assert(got == name, code .. ': ' .. got)\n"
                         "end\n"
                         "assert(kq_renderer.opengl_error_code_to_str('1282') ==\n"
                         "       'GL_INVALID_OPERATION')"));

    // Errors left by earlier calls would be returned ahead of the one provoked next, so the queue
    // is emptied first.
    while (glGetError() != GL_NO_ERROR) {
    }
    // glEnable rejects this value and records GL_INVALID_ENUM, which is 1280. The second read
    // gives 0 because the first one took the code away.
    glEnable(0x1234);
    EXPECT_TRUE(lua_runs(state, "assert(kq_renderer.get_opengl_error() == 1280)\n"
                                "assert(kq_renderer.get_opengl_error() == 0)"));
}

TEST_F(LuaLibRendererGLTest, InformationIsTheWindowsContexts)
{
    EXPECT_EQ(lua_text("kq_renderer.get_api_version()"), gl_text(GL_VERSION));
    EXPECT_EQ(lua_text("kq_renderer.get_renderer_model()"), gl_text(GL_RENDERER));
    EXPECT_EQ(lua_text("kq_renderer.get_renderer_vendor()"), gl_text(GL_VENDOR));
    EXPECT_EQ(lua_text("kq_renderer.get_shading_language_version()"),
              gl_text(GL_SHADING_LANGUAGE_VERSION));
    EXPECT_NE(lua_text("kq_renderer.get_api_name()"), "");
    // The driver's numbers are pasted into the Lua source as decimal literals. Lua compares
    // integers and floats by value, so the number type a row pushes does not matter here.
    const std::string major = std::to_string(gl_integer(GL_MAJOR_VERSION));
    const std::string attribs = std::to_string(gl_integer(GL_MAX_VERTEX_ATTRIBS));
    // With n capabilities the last name is at n - 1. get_capability_4i returns several values, but
    // inside a comparison Lua keeps only the first.
    EXPECT_TRUE(lua_runs(state,
                         "local r = kq_renderer\n"
                         "assert(r.get_type() == 1 and r.is_opengl_es() == 0)\n"
                         "assert(r.get_api_version_major() == " + major + ")\n"
                         "assert(r.get_max_vertex_attribs() == " + attribs + ")\n"
                         "assert(r.delay_before_swap_nv(1.5) == 0)\n"
                         "local n = r.get_num_capabilities()\n"
                         "assert(n > 0 and r.get_capability_name(n - 1) ~= '')\n"
                         "assert(r.get_capability_name(n) == '')\n"
                         "assert(r.check_capability('GL_MAX_VERTEX_ATTRIBS') == 1)\n"
                         "assert(r.check_capability('GL_NOTHING') == 0)\n"
                         "assert(r.get_capability_4i('GL_MAX_VERTEX_ATTRIBS') == " +
                             attribs + ")"));
}

TEST_F(LuaLibRendererGLTest, TimersAndQueriesMeasureWhatRunsBetweenStartAndStop)
{
    // timer and query are globals on purpose: the next lua_runs is a separate chunk and would not
    // see locals. The clears give the GPU work to measure.
    ASSERT_TRUE(lua_runs(state,
                         "local r = kq_renderer\n"
                         "timer = r.gpu_timer_start()\n"
                         "assert(timer ~= 0 and math.type(timer) == 'float')\n"
                         "r.clear_color_buffer(0, 0, 0, 1)\n"
                         "r.gpu_timer_stop(timer)\n"
                         "query = r.query_create()\n"
                         "assert(query ~= 0)\n"
                         "r.query_start(query, 'GL_TIME_ELAPSED')\n"
                         "r.clear_color_buffer(0, 0, 0, 1)\n"
                         "r.query_stop(query, 'GL_TIME_ELAPSED')"));
    // Waits for the GPU to finish; without it the results might not be ready and
    // query_is_available could still answer 0.
    platform::gl_finish();
    // Only the sign and number type of the times are checked, because their size depends on the
    // machine. The query is killed last, after its result has been read.
    EXPECT_TRUE(lua_runs(state,
                         "local r = kq_renderer\n"
                         "local elapsed = r.gpu_timer_read(timer)\n"
                         "assert(elapsed >= 0 and math.type(elapsed) == 'float')\n"
                         "assert(r.query_is_available(query) == 1)\n"
                         "assert(r.query_get(query) >= 0)\n"
                         "r.query_kill(query)"));
}

}  // namespace
