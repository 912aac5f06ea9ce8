// The renderer library's table and listing, and what its rows hand to the renderer of the
// current window (the recording renderer) after reading the script's values.
#include "host/lua/lua_lib_renderer.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "host/core/kmod_lua.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

using Texts = std::vector<std::string>;

// ---- Table and listing ----

class LuaLibRendererListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    }
    void TearDown() override { lua_close(state); }

    Texts listing(int style)
    {
        log.clear();
        qoz::lua_libs_dump_functions("kq_", "renderer", style);
        return log.lines();
    }

    LogCapture log;
    lua_State* state = nullptr;
};

TEST_F(LuaLibRendererListing, ListsTheNamesBeforeTheMarkerAndRegistersAllRows)
{
    EXPECT_EQ(qoz::lua_lib_renderer.count, 99u);
    EXPECT_EQ(qoz::lua_lib_renderer.rows, qoz::LuaLibQozRenderer::ROWS);

    const Texts lines = listing(0);
    ASSERT_EQ(lines.size(), 81u);
    EXPECT_EQ(lines.front(), "kq_renderer.get_api_name\n");
    EXPECT_EQ(lines[9], "kq_renderer.delay_before_swap_nv\n");
    EXPECT_EQ(lines.back(), "kq_renderer.set_depth_bounds\n");
    EXPECT_EQ(listing(1)[5], "kq_renderer.opengl_error_code_to_str()\n");
    EXPECT_EQ(listing(3)[80], "<li><a href=\"scripting_renderer.php#set_depth_bounds\">"
                              "kq_renderer.set_depth_bounds()</a></li>\n");

    for (size_t i = 0; i < qoz::lua_lib_renderer.count; ++i) {
        const char* name = qoz::LuaLibQozRenderer::ROWS[i].name;
        lua_getglobal(state, "kq_renderer");
        EXPECT_EQ(lua_getfield(state, -1, name), LUA_TFUNCTION) << name;
        lua_pop(state, 2);
    }
}

TEST_F(LuaLibRendererListing, AliasesRunTheFunctionOfTheirFirstName)
{
    EXPECT_TRUE(lua_runs(state,
                         "local r = kq_renderer\n"
                         "assert(r.vsync == r.set_vsync)\n"
                         "assert(r.line == r.wireframe)\n"
                         "assert(r.blending_on == r.blending)\n"
                         "assert(r.point ~= r.wireframe)"));
}

// ---- Rows on the recording renderer ----

class LuaLibRenderer : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        win = window();
        ASSERT_NE(win, nullptr);
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        host.kill_script_state(state);
        StartedCore::TearDown();
    }

    // The renderer calls that `code` makes.
    Texts calls_of(const std::string& code)
    {
        hosttest::recording_of(win)->clear_calls();
        EXPECT_TRUE(lua_runs(state, code)) << code;
        return hosttest::recording_of(win)->call_texts();
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
    qoz::Window3D* win = nullptr;
};

TEST_F(LuaLibRenderer, RowsHandTheScriptsValuesAsTheConventionsReadThem)
{
    struct Case {
        const char* code;
        Texts expected;
    };
    const Case cases[] = {
        // Integers truncate toward zero; out of range or NaN is INT_MIN.
        {"kq_renderer.set_viewport(2.9, -2.9, 1e10, 0/0)",
         {"set_viewport(null, 2, -2, -2147483648, -2147483648)"}},
        // Numeric strings are numbers; tables and nil read 0.
        {"kq_renderer.clear_color_buffer('0.5', {}, nil, 1)",
         {"clear_color_buffer((0.5, 0, 0, 1))"}},
        // true is no number: it reads as 0, so as off.
        {"kq_renderer.set_depth_test_state(true)", {"set_depth_test_state(false)"}},
        {"kq_renderer.set_depth_test_state(2)", {"set_depth_test_state(true)"}},
        {"kq_renderer.back_face_culling(true)",
         {"rasterizer_set_cull_face(1)", "rasterizer_set_cull_state(false)",
          "rasterizer_apply_state()"}},
        // Codes pass unchanged: the renderer maps the unknown ones.
        {"kq_renderer.set_depth_test_func(9)", {"set_depth_test_func(9)"}},
        {"kq_renderer.set_blending_factors(10, 0)", {"set_blend_factors(10, 0)"}},
        // Recorded only, until applied.
        {"kq_renderer.rasterizer_set_cull_state(1)", {"rasterizer_set_cull_state(true)"}},
        {"kq_renderer.line()", {"rasterizer_set_polygon_mode(3, 1)", "rasterizer_apply_state()"}},
        // Unsigned ids wrap modulo 2^32.
        {"kq_renderer.query_kill(-1)", {"query_kill(4294967295)"}},
        {"kq_renderer.gpu_timer_stop(4294967297)", {"gpu_timer_end(1)"}},
        // A number is a name where a text is read...
        {"kq_renderer.enable_state(5)", {"enable_state(\"5\")"}},
        // ...but a blend preset only when it is a Lua string.
        {"kq_renderer.blending_on(5)", {}},
        {"kq_renderer.blending_on()", {}},
        {"kq_renderer.blending({})", {}},
        {"kq_renderer.blending_on('alpha2_soft')",
         {"set_blend_state(true)", "set_blend_factors(2, 5)"}},
        {"kq_renderer.blending('')", {"set_blend_state(true)", "set_blend_factors(1, 1)"}},
        // A missing name does nothing.
        {"kq_renderer.set_clip_control('ORIGIN_UPPER_LEFT')", {}},
        {"kq_renderer.set_clip_control('ORIGIN_UPPER_LEFT', 'DEPTH_MODE_ZERO_TO_ONE')",
         {"set_clip_control(1, 1)"}},
        // A pointer row given no renderer does nothing.
        {"kq_renderer.set_blending_factors_ptr(nil, 2, 5)", {}},
        {"kq_renderer.clear_depth_buffer_ptr(0.5, 1)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(calls_of(c.code), c.expected);
    }
}

TEST_F(LuaLibRenderer, PointerRowsActOnTheRendererTheScriptPasses)
{
    lua_pushlightuserdata(state, win->get_renderer());
    lua_setglobal(state, "renderer");
    EXPECT_EQ(calls_of("kq_renderer.set_viewport_scissor_ptr(renderer, 1, 2, 3, 4)\n"
                       "kq_renderer.set_blending_factors_ptr(renderer, 2, 5)"),
              (Texts{"set_viewport_scissor(null, 1, 2, 3, 4)", "set_blend_factors(2, 5)"}));
}

TEST_F(LuaLibRenderer, SettersPushNothingAndIdsComeBackAsFloats)
{
    hosttest::recording_of(win)->set_answer("query_create", 12u);
    hosttest::recording_of(win)->set_answer("gpu_timer_begin", 7u);
    EXPECT_TRUE(lua_runs(state,
                         "assert(select('#', kq_renderer.set_viewport(0, 0, 8, 8)) == 0)\n"
                         "assert(select('#', kq_renderer._stop_dump_()) == 0)\n"
                         "local q = kq_renderer.query_create()\n"
                         "assert(q == 12 and math.type(q) == 'float')\n"
                         "local t = kq_renderer.gpu_timer_start()\n"
                         "assert(t == 7 and math.type(t) == 'float')\n"
                         "assert(kq_renderer.get_type() == 1)"));
}

TEST_F(LuaLibRenderer, GettersPushTheirDefaultsWhenNothingIsWritten)
{
    // The recording renderer has no texts and no render window, so the window's swap interval,
    // extensions and virtual screens are not reached.
    const char* const defaults =
        "local r = kq_renderer\n"
        "assert(r.get_vsync() == -1)\n"
        "assert(r.get_api_version() == '' and r.get_renderer_vendor() == '')\n"
        "assert(r.get_opengl_extension(0) == '' and r.check_opengl_extension('GL_X') == 0)\n"
        "assert(r.get_num_opengl_extensions() == 0 and r.get_virtual_screen() == 0)\n"
        "assert(r.get_current_gpu() == 0 and r.delay_before_swap_nv(1.5) == 0)\n"
        "local x, y, z, w = r.get_capability_4i('GL_NOTHING')\n"
        "assert(x == 0 and y == 0 and z == 0 and w == 0 and math.type(w) == 'float')\n";
    EXPECT_TRUE(lua_runs(state, defaults));

    // Without any window: nothing is reached and every getter pushes its default.
    ASSERT_TRUE(core->kill_window3d(win));
    win = nullptr;
    EXPECT_TRUE(lua_runs(state, std::string(defaults) +
                                    "assert(r.get_type() == 0 and r.is_opengl_es() == 0)\n"
                                    "assert(r.get_api_name() == '')\n"
                                    "assert(r.opengl_error_code_to_str(1282) == '')\n"
                                    "assert(r.query_create() == 0 and r.gpu_timer_start() == 0)\n"
                                    "assert(r.check_capability('GL_MAX_SUBROUTINES') == 0)"));
}

}  // namespace
