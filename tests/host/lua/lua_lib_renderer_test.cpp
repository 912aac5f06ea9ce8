// The renderer library's table and listing, and what its rows hand to the renderer of the
// current window (the recording renderer) after reading the script's values.
#include "host/lua/lua_lib_renderer.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "host/lua/kmod_lua.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

using Texts = std::vector<std::string>;

// ---- Table and listing ----

class LuaLibRendererListing : public ::testing::Test {
protected:
    // A bare Lua state with no window: enough for the table and the listing, which call no
    // renderer. A fatal failure here keeps the test body from running on a table that was never
    // registered.
    void SetUp() override
    {
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    }
    void TearDown() override { lua_close(state); }

    // Runs the dump and returns the lines it logged. The log is cleared first so that indexes such
    // as lines[9] count from this dump alone. Style 0 gives plain names, 1 adds parentheses and 3
    // wraps each name in an HTML list item.
    Texts listing(int style)
    {
        log.clear();
        qoz::lua_libs_dump_functions("kq_", "renderer", style);
        return log.lines();
    }

    LogCapture log;
    lua_State* state = nullptr;
};

// Adding, removing or moving a row shifts the counts and indexes in this test, so they have to be
// changed together with the table.
TEST_F(LuaLibRendererListing, ListsTheNamesBeforeTheMarkerAndRegistersAllRows)
{
    // 213 rows are 171 listed names, the marker and 41 hidden names.
    EXPECT_EQ(qoz::lua_lib_renderer.count, 213u);
    // The registry entry points at this very array, so the checks on ROWS below hold for the
    // library that was registered.
    EXPECT_EQ(qoz::lua_lib_renderer.rows, qoz::LuaLibQozRenderer::ROWS);

    const Texts lines = listing(0);
    // Fatal, because the checks below index into the listing, and the last listed name is at 170.
    ASSERT_EQ(lines.size(), 171u);
    EXPECT_EQ(lines.front(), "kq_renderer.get_api_name\n");
    EXPECT_EQ(lines[9], "kq_renderer.delay_before_swap_nv\n");
    EXPECT_EQ(lines.back(), "kq_renderer.d3d12_font_reset_text_counter\n");
    EXPECT_EQ(listing(1)[5], "kq_renderer.opengl_error_code_to_str()\n");
    EXPECT_EQ(listing(3)[170],
              "<li><a href=\"scripting_renderer.php#d3d12_font_reset_text_counter\">"
              "kq_renderer.d3d12_font_reset_text_counter()</a></li>\n");

    // The names behind the marker, in table order: registered, not listed.
    const Texts hidden = {
        "osd_init", "osd_terminate", "osd_text_reset", "osd_text2d", "osd_draw_font",
        "osd_draw_triangle", "set_current_gpu", "get_current_gpu", "enable_gpu_bugfixes",
        "back_face_culling", "front_face_culling", "gl_render_test_triangle",
        "get_max_subroutines", "get_max_vertex_attribs", "set_viewport_scissor_ptr",
        "set_scissor_ptr", "set_viewport_ptr", "clear_color_buffer_ptr", "clear_depth_buffer_ptr",
        "clear_color_depth_buffers_ptr", "set_depth_test_state_ptr",
        "rasterizer_set_polygon_mode_ptr", "rasterizer_apply_states_ptr",
        "update_fixed_mvp_matrices_ptr", "set_texture2d_state_ptr", "set_blending_state_ptr",
        "set_blending_factors_ptr", "texture_sampler_d3d12_bind_root", "vk_render_pass_begin",
        "vk_render_pass_end", "vk_render_pass_begin_v2", "vk_render_pass_begin_v3",
        "vk_command_buffer_create", "vk_command_buffer_kill", "vk_command_buffer_begin",
        "vk_command_buffer_end", "vk_command_buffer_reset", "vk_command_buffer_execute",
        "vk_command_buffer_execute_secondary_cmd", "command_list_reset",
        "vk_command_list_pipeline_barrier"};
    // Fatal, because the loop below uses this size to index ROWS: the last hidden name is at 172 +
    // 40 = 212, the final row of 213.
    ASSERT_EQ(hidden.size(), 41u);
    // The marker is itself a row, placed right after the listed names 0 to 170. A new row goes
    // before or after it depending on whether scripts should see it in the dump.
    EXPECT_STREQ(qoz::LuaLibQozRenderer::ROWS[171].name, "_stop_dump_");
    for (size_t i = 0; i < hidden.size(); ++i)
        EXPECT_EQ(qoz::LuaLibQozRenderer::ROWS[172 + i].name, hidden[i]);

    // Covers the marker too, so _stop_dump_ must also be a callable function.
    for (size_t i = 0; i < qoz::lua_lib_renderer.count; ++i) {
        const char* name = qoz::LuaLibQozRenderer::ROWS[i].name;
        lua_getglobal(state, "kq_renderer");
        EXPECT_EQ(lua_getfield(state, -1, name), LUA_TFUNCTION) << name;
        // Removes the field and the table. Left in place, two values a row would add up to 426
        // over the loop, far beyond the stack slots Lua guarantees without a check.
        lua_pop(state, 2);
    }
}

// Lua compares functions by identity, so equality means that both names hold the same function and
// not merely two that behave alike. The last two asserts are the reverse: names that look related
// but must keep functions of their own.
TEST_F(LuaLibRendererListing, AliasesRunTheFunctionOfTheirFirstName)
{
    EXPECT_TRUE(lua_runs(state,
                         "local r = kq_renderer\n"
                         "assert(r.vsync == r.set_vsync)\n"
                         "assert(r.line == r.wireframe)\n"
                         "assert(r.blending_on == r.blending)\n"
                         "assert(r.texture_sampler_d3d12_bind_root ==\n"
                         "       r.d3d12_texture_sampler_bind_root)\n"
                         "assert(r.vk_render_pass_begin == r.vk_command_list_render_pass_begin)\n"
                         "assert(r.vk_render_pass_end == r.vk_command_list_render_pass_end)\n"
                         "assert(r.vk_render_pass_begin_v2 ==\n"
                         "       r.vk_command_list_render_pass_begin_v2)\n"
                         "assert(r.vk_command_buffer_kill == r.command_list_kill)\n"
                         "assert(r.vk_command_buffer_begin == r.command_list_open)\n"
                         "assert(r.vk_command_buffer_end == r.command_list_close)\n"
                         "assert(r.vk_command_buffer_execute == r.command_list_execute)\n"
                         "assert(r.vk_command_buffer_execute_secondary_cmd ==\n"
                         "       r.vk_command_list_execute_secondary_cmd)\n"
                         "assert(r.command_list_reset == r.vk_command_buffer_reset)\n"
                         "assert(r.point ~= r.wireframe)\n"
                         "assert(r.vk_render_pass_begin_v3 ~= r.vk_render_pass_begin_v2)"));
}

// ---- Rows on the recording renderer ----

class LuaLibRenderer : public capitest::StartedCore {
protected:
    // Brings up the core, then takes the window, then creates the script state. A fatal failure
    // inside the base SetUp only returns from that function, so the wrapper is needed to stop here
    // as well.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        win = window();
        ASSERT_NE(win, nullptr);
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    // Undoes SetUp in reverse: the script state goes while the core is still up.
    void TearDown() override
    {
        host.kill_script_state(state);
        StartedCore::TearDown();
    }

    // The renderer calls that `code` makes.
    Texts calls_of(const std::string& code)
    {
        // Cleared first, so the result holds only what this snippet caused. The window must still
        // be alive; tests that have killed it call lua_runs directly.
        hosttest::recording_of(win)->clear_calls();
        // Not fatal: after a script error the calls made up to that point are still returned and
        // compared.
        EXPECT_TRUE(lua_runs(state, code)) << code;
        return hosttest::recording_of(win)->call_texts();
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
    // The window whose recorded calls are read. A test that kills it sets this to null.
    qoz::Window3D* win = nullptr;
};

TEST_F(LuaLibRenderer, RowsHandTheScriptsValuesAsTheConventionsReadThem)
{
    // A snippet and the exact calls it must cause, in order. An empty list means the snippet runs
    // without error yet reaches no renderer operation.
    struct Case {
        const char* code;
        Texts expected;
    };
    // Order counts as well as content: back_face_culling(0) records face and state before it
    // applies them, and line() sets the polygon mode before it applies. In the last case 0.5
    // stands where the renderer pointer belongs, so it counts as no renderer and the call is
    // dropped without an error.
    const Case cases[] = {
        // Integers truncate toward zero; past the signed range, within the unsigned one, they
        // read INT_MIN.
        {"kq_renderer.set_viewport(2.9, -2.9, 3e9, 2^32 - 0.5)",
         {"set_viewport(null, 2, -2, -2147483648, -2147483648)"}},
        // Numeric strings are numbers; nil reads 0.
        {"kq_renderer.clear_color_buffer('0.5', nil, ' 0 ', 1)",
         {"clear_color_buffer((0.5, 0, 0, 1))"}},
        {"kq_renderer.set_depth_test_state(2)", {"set_depth_test_state(true)"}},
        {"kq_renderer.back_face_culling(0)",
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
        {"kq_renderer.gpu_timer_stop(-2)", {"gpu_timer_end(4294967294)"}},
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
        // Names the failing snippet, since all cases share the same expectation line.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(calls_of(c.code), c.expected);
    }
    // Past both 32-bit ranges, or NaN, a number would name another id or size, and a value
    // that is no number (true is none) would stand for a 0 the script never gave: the call is
    // refused with an error and reaches no renderer.
    for (const char* code : {"kq_renderer.gpu_timer_stop(4294967297)",
                             "kq_renderer.set_viewport(0, 0, 1e10, 1)",
                             "kq_renderer.set_viewport(0, 0, 1, 0/0)",
                             "kq_renderer.clear_color_buffer('0.5', {}, nil, 1)",
                             "kq_renderer.set_depth_test_state(true)",
                             "kq_renderer.back_face_culling(true)"}) {
        // calls_of expects its snippet to succeed, so the recording is cleared and read by hand.
        // The first snippet shows what the refusal prevents: 4294967297 is 2^32 + 1 and would wrap
        // to id 1, stopping somebody else's timer.
        hosttest::recording_of(win)->clear_calls();
        EXPECT_FALSE(lua_runs(state, code)) << code;
        EXPECT_EQ(hosttest::recording_of(win)->call_texts(), Texts{}) << code;
    }
}

TEST_F(LuaLibRenderer, PointerRowsActOnTheRendererTheScriptPasses)
{
    // Light userdata is a bare pointer that Lua neither owns nor frees, so it is good only while
    // the window lives. It is stored as a global because each snippet is a chunk of its own.
    lua_pushlightuserdata(state, win->get_renderer());
    lua_setglobal(state, "renderer");
    // The pointer only selects the renderer; it does not appear among the recorded arguments.
    EXPECT_EQ(calls_of("kq_renderer.set_viewport_scissor_ptr(renderer, 1, 2, 3, 4)\n"
                       "kq_renderer.set_blending_factors_ptr(renderer, 2, 5)"),
              (Texts{"set_viewport_scissor(null, 1, 2, 3, 4)", "set_blend_factors(2, 5)"}));
}

TEST_F(LuaLibRenderer, SettersPushNothingAndIdsComeBackAsFloats)
{
    // Scripted answers for the two operations that return ids. The script's gpu_timer_start
    // reaches the renderer as gpu_timer_begin, so the answer is stored under that name.
    hosttest::recording_of(win)->set_answer("query_create", 12u);
    hosttest::recording_of(win)->set_answer("gpu_timer_begin", 7u);
    // select('#', ...) counts results, so 0 means that nothing was pushed, not even a nil. Ids
    // compare equal to integers such as 12 while their type is float, which a script notices when
    // it prints them or asks math.type.
    EXPECT_TRUE(lua_runs(state,
                         "assert(select('#', kq_renderer.set_viewport(0, 0, 8, 8)) == 0)\n"
                         "assert(select('#', kq_renderer._stop_dump_()) == 0)\n"
                         "local q = kq_renderer.query_create()\n"
                         "assert(q == 12 and math.type(q) == 'float')\n"
                         "local t = kq_renderer.gpu_timer_start()\n"
                         "assert(t == 7 and math.type(t) == 'float')\n"
                         "assert(kq_renderer.get_type() == 1)"));
}

// The same asserts run twice, once with a window that has nothing to tell and once with no window,
// so both cases must look alike to a script.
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
    // The window is gone, so the pointer must not be used again; calls_of is off limits from here
    // on.
    win = nullptr;
    // The added asserts belong to the same chunk as the defaults, so they can use its local r.
    // Here get_type falls to 0, and even naming an error code needs a renderer: 1282 gets only the
    // default.
    EXPECT_TRUE(lua_runs(state, std::string(defaults) +
                                    "assert(r.get_type() == 0 and r.is_opengl_es() == 0)\n"
                                    "assert(r.get_api_name() == '')\n"
                                    "assert(r.opengl_error_code_to_str(1282) == '')\n"
                                    "assert(r.query_create() == 0 and r.gpu_timer_start() == 0)\n"
                                    "assert(r.check_capability('GL_MAX_SUBROUTINES') == 0)"));
}

// ---- Drawing, fixed-function state, shadow passes and explicit-API rows ----

TEST_F(LuaLibRenderer, DrawingAndFixedFunctionRowsHandOnTheValuesTheirArgumentsRead)
{
    // The mask the recording renderer returns for any barrier text: 0x2000 | 0x20 is 8192 + 32 =
    // 8224, the number expected in memory_barrier_v2 below.
    hosttest::recording_of(win)->set_answer("memory_barrier_mask_from_str", 0x2000u | 0x20u);
    struct Case {
        const char* code;
        Texts expected;
    };
    // Unsigned arguments wrap, so -1 becomes 4294967295 and -(2^31) becomes 2147483648. The buffer
    // usage shows the other direction: 2^32 - 1 arrives as -1, where a viewport size of that
    // magnitude reads INT_MIN. light_set_position is given only three coordinates, and the missing
    // fourth reads 0.
    const Case cases[] = {
        // Counts and firsts are unsigned: they wrap modulo 2^32.
        {"kq_renderer.draw_triangles(2, 1)", {"draw_triangles(2, 1)"}},
        {"kq_renderer.draw_points(-1, -(2^31))", {"draw_points(4294967295, 2147483648)"}},
        {"kq_renderer.draw_lines(3.9, 0)", {"draw_lines(3, 0)"}},
        {"kq_renderer.draw_primitives(12, 0, 3)", {"draw_primitives(12, 0, 3)"}},
        {"kq_renderer.tessellation_set_num_patch_vertices(1000)",
         {"tessellation_set_num_patch_vertices(1000)"}},
        {"kq_renderer.light_set_diffuse(-1, 0.5, 0.25, 1, 0.75)",
         {"light_set_diffuse(4294967295, (0.5, 0.25, 1, 0.75))"}},
        {"kq_renderer.light_set_position(2, 1, 2, 3)", {"light_set_position(2, (1, 2, 3, 0))"}},
        {"kq_renderer.material_set_specular(0.5, 0.25, 1, 0.75, 2)",
         {"material_set_specular((0.5, 0.25, 1, 0.75), 2)"}},
        {"kq_renderer.material_set_shininess(12.5)", {"material_set_shininess(12.5)"}},
        {"kq_renderer.light_model_double_side(1)", {"light_model_double_side(true)"}},
        {"kq_renderer.set_texture2d_state(0)", {"set_texture2d_state(false)"}},
        {"kq_renderer.force_buffer_object_usage(4, 2^32 - 1)",
         {"force_buffer_object_usage(4, -1)"}},
        // Both names of the text become one barrier with both bits.
        {"kq_renderer.memory_barrier('GL_SHADER_STORAGE_BARRIER_BIT|GL_UNIFORM_BARRIER_BIT')",
         {"memory_barrier_mask_from_str(\"GL_SHADER_STORAGE_BARRIER_BIT|GL_UNIFORM_BARRIER_BIT\")",
          "memory_barrier_v2(8224)"}},
        {"kq_renderer.shadow_mapping_enable_zpass_states_v2(2)",
         {"shadow_mapping_enable_zpass_states_v2(2)"}},
        // Work-arounds go on only for exactly 1; nil reads as 0.
        {"kq_renderer.enable_gpu_bugfixes('AMD radeon', 1)",
         {"enable_all_gpu_bugfixes(\"AMD radeon\", true)"}},
        {"kq_renderer.enable_gpu_bugfixes('AMD radeon', nil)",
         {"enable_all_gpu_bugfixes(\"AMD radeon\", false)"}},
        {"kq_renderer.enable_gpu_bugfixes('AMD radeon', 2)",
         {"enable_all_gpu_bugfixes(\"AMD radeon\", false)"}},
        {"kq_renderer.gl_render_test_triangle()", {}},
        // The deprecated barrier reaches no renderer operation.
        {"kq_renderer.vk_command_list_pipeline_barrier()", {}},
        // A command list's type only from a Lua number; a bundle is type 1.
        {"kq_renderer.command_list_create(1.9)", {"command_list_create(null, 1)"}},
        {"kq_renderer.command_list_create('1')", {"command_list_create(null, 0)"}},
        {"kq_renderer.command_list_create()", {"command_list_create(null, 0)"}},
        {"kq_renderer.command_list_create_bundle()", {"command_list_create(null, 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(calls_of(c.code), c.expected);
    }
    // Surplus arguments are ignored, and a barrier without its text returns quietly. Neither row
    // pushes a result.
    EXPECT_TRUE(lua_runs(state,
                         "assert(select('#', kq_renderer.gl_render_test_triangle(1, 2)) == 0)\n"
                         "assert(select('#', kq_renderer.memory_barrier()) == 0)"));
}

// These rows gather loose script numbers into an array and pass its address, which a recorded call
// text would not show. Hooks therefore look at the data itself.
TEST_F(LuaLibRenderer, PushConstantsAndClearColoursAreGatheredFromTheirArguments)
{
    // What the hook saw in the latest push. The same bytes are kept as floats and as ints, and
    // each check reads the view that fits its row.
    struct Pushed {
        int set = 0;
        std::vector<float> floats;
        std::vector<int> ints;
        size_t size_parameter = 0;
        int int_parameter = 0;
    } pushed;
    // The hook holds a reference to pushed, which must therefore outlive every push in this test.
    // It copies the values during the call and so does not depend on how long the row's array
    // lives.
    hosttest::recording_of(win)->set_hook(
        "descriptorset_push_constant",
        [&pushed](int set, const void* data, size_t size, size_t size_parameter,
                  int int_parameter) {
            pushed.set = set;
            // The size is in bytes: a 4x4 matrix of 64 bytes gives 64 / 4 = 16 floats.
            pushed.floats.assign(static_cast<const float*>(data),
                                 static_cast<const float*>(data) + size / sizeof(float));
            pushed.ints.assign(static_cast<const int*>(data),
                               static_cast<const int*>(data) + size / sizeof(int));
            pushed.size_parameter = size_parameter;
            pushed.int_parameter = int_parameter;
        });
    // Nineteen arguments: the set id, sixteen matrix values, then the size parameter and the int
    // parameter. The values 1 to 16 all differ, so a shifted or swapped one would show.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.vk_descriptorset_push_constant_4x4f(5, 1, 2, 3, 4, "
                                "5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -1, 19)"));
    // The set id is never the first value.
    EXPECT_EQ(pushed.set, 5);
    EXPECT_EQ(pushed.floats, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                 15, 16}));
    // -1 becomes the largest size_t. Where size_t has 64 bits this is not the 4294967295 that a
    // 32-bit id would give.
    EXPECT_EQ(pushed.size_parameter, ~size_t{0});
    EXPECT_EQ(pushed.int_parameter, 19);

    // The ints follow the usual reading: 3.5 truncates to 3 and the text '4' counts as 4.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.vk_descriptorset_push_constant_4i(6, 1, -2, 3.5, "
                                "'4', 7, 8)"));
    EXPECT_EQ(pushed.set, 6);
    EXPECT_EQ(pushed.ints, (std::vector<int>{1, -2, 3, 4}));
    EXPECT_EQ(pushed.size_parameter, 7u);
    EXPECT_EQ(pushed.int_parameter, 8);

    // Only two of the four floats are given. The others must read 0 and not keep anything from the
    // previous push.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.vk_descriptorset_push_constant_4f(7, 0.5, 1.5)"));
    EXPECT_EQ(pushed.floats, (std::vector<float>{0.5f, 1.5f, 0.0f, 0.0f}));

    std::vector<float> clear;
    unsigned int parameter = 0;
    // Replaces nothing set above, since hooks are kept by operation name. It captures clear and
    // parameter by reference and ignores the command list and both flags.
    hosttest::recording_of(win)->set_hook(
        "command_list_render_pass_begin_v3",
        [&](vyk::GpuCommandList*, const float* rgba, unsigned int p, bool, bool) {
            // Despite its name, rgba points at five floats, so all five are copied.
            clear.assign(rgba, rgba + 5);
            parameter = p;
        });
    ASSERT_TRUE(lua_runs(state, "kq_renderer.vk_render_pass_begin_v3(0, 0.1, 0.2, 0.3, 0.4, "
                                "0.5, -1, 1)"));
    // Exact comparison works because narrowing Lua's double 0.1 to float gives the same value as
    // the literal 0.1f, and likewise for the others.
    EXPECT_EQ(clear, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    // The -1 wraps to the largest 32-bit unsigned value.
    EXPECT_EQ(parameter, 4294967295u);
}

TEST_F(LuaLibRenderer, ExplicitRowsWithoutAWindowPushTheLibrarysPresets)
{
    // With its only window killed, the script has no renderer to reach, so what the rows push now
    // comes from the library itself.
    ASSERT_TRUE(core->kill_window3d(win));
    win = nullptr;
    // No row raises an error without a window, so a script has to check the result. Most presets
    // are 0, but vk_descriptorset_add_resource_gpu_buffer pushes 4294967295, so testing it against
    // 0 would miss the failure. The API version still pushes all three values, and drawing still
    // pushes none.
    EXPECT_TRUE(lua_runs(state,
                         "local r = kq_renderer\n"
                         "assert(r.vk_descriptorset_create() == 0)\n"
                         "assert(r.pipeline_state_build(7) == 0)\n"
                         "assert(r.vk_pipeline_state_build(7, 0) == 0)\n"
                         "assert(r.vk_descriptorset_add_resource_gpu_buffer(1, 2, 0, 0) ==\n"
                         "       4294967295)\n"
                         "assert(r.command_list_create(1) == 0 and r.osd_init(0, 'a', 1) == 0)\n"
                         "local major, minor, patch = r.vk_gpu_get_api_version(0)\n"
                         "assert(major == 0 and minor == 0 and patch == 0)\n"
                         "assert(r.vk_gpu_get_name(0) == '')\n"
                         "assert(select('#', r.draw_triangles(1, 0)) == 0)"));
}

}  // namespace
