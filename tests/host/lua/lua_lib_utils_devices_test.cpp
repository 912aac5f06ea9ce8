// The utilities library's device rows (processor, webcam, Spout) and text plug-in rows in a
// script state: what they push without their plug-ins, and what the text rows hand the
// recording text plug-in when it is in the core's slot.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "host/lua/kmod_lua.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_text_plugin.h"

namespace lua_lib_utils_devices_test {

namespace {

using Pushes = std::vector<std::string>;

// One row call and what it must push. An empty list means that nothing was pushed, while {""}
// means one empty text; the two must not be swapped.
struct Case {
    // Written without `return`, which pushes_of puts in front.
    const char* code;
    // The mark keeps the number 0, shown as "#0", apart from the text "0".
    Pushes pushed;  // numbers as "#<value>", texts as they are
};

// Runs rows in a script state made by the Lua host on top of a core that can load recording
// plug-ins. Results are turned into lists of strings, so numbers, texts and the absence of values
// can be compared in one table.
class LuaLibUtilsDevicesTest : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::PluginCore::SetUp());
        // The host hands out an untyped pointer, hence the cast; the state goes back to the same
        // host in TearDown, before the base fixture is taken down.
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        host.kill_script_state(state);
        capitest::PluginCore::TearDown();
    }

    // What `code` returns, each value as Case shows it; a Lua error fails the test.
    Pushes pushes_of(const std::string& code)
    {
        const int top = lua_gettop(state);
        Pushes pushed;
        // Loading and calling are separate steps, and the call is skipped if the code does not
        // compile. Either failure leaves its message on top of the stack, where the next line
        // reads it, and an empty list is returned.
        if (luaL_loadstring(state, ("return " + code).c_str()) != LUA_OK ||
            lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK) {
            ADD_FAILURE() << code << ": " << lua_tostring(state, -1);
        } else {
            for (int i = top + 1; i <= lua_gettop(state); ++i) {
                // The exact type is asked for because lua_isnumber also accepts a string such as
                // "5" and lua_isstring also accepts numbers; either would blur the two kinds.
                if (lua_type(state, i) == LUA_TNUMBER) {
                    char number[40];
                    // Nine significant digits, with no trailing zeros: 1.5 gives "#1.5" and 0
                    // gives "#0". The longest results, such as "#-1.23456789e-308", fit well
                    // within the buffer.
                    snprintf(number, sizeof number, "#%.9g", lua_tonumber(state, i));
                    pushed.push_back(number);
                } else if (lua_type(state, i) == LUA_TSTRING) {
                    pushed.push_back(lua_tostring(state, i));
                } else {
                    // A pushed nil shows as "?nil", so it cannot be mistaken for a row that pushed
                    // nothing.
                    pushed.push_back(std::string("?") + luaL_typename(state, i));
                }
            }
        }
        lua_settop(state, top);
        return pushed;
    }

    // Continues past a mismatch, and names the code that caused it, so one run shows each wrong
    // row.
    void expect_pushes(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
    }

    // The lambda tells the loader which slot of the core to look in for the plug-in once it is
    // loaded.
    vyk::RecordingTextPlugin* load_text_fake()
    {
        return load_fake<vyk::RecordingTextPlugin>(
            "plugin_slot_freetypegl_recording", [] { return kernel()->get_plugin_freetypegl(); });
    }

    // Owns the making and the ending of state, so it has to outlive it.
    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

TEST_F(LuaLibUtilsDevicesTest, WithoutTheirPluginsTheRowsPushZerosAndLogNothing)
{
    const std::vector<Case> cases = {
        {"kq_utils.cpu_get_name()", {""}},
        {"kq_utils.cpu_get_mem_available_size_mb()", {"#0"}},
        {"kq_utils.cpu_get_mem_size_mb()", {"#0"}},
        {"kq_utils.cpu_get_speed_mhz()", {"#0"}},
        {"kq_utils.webcam_create()", {"#0"}},
        {"kq_utils.webcam_get_frame_size(1)", {"#0", "#0"}},
        {"kq_utils.webcam_get_name(1)", {""}},
        {"kq_utils.webcam_get_num()", {"#0"}},
        {"kq_utils.webcam_start(1, 1)", {"#0"}},
        {"kq_utils.webcam_grab_frame(1)", {}},
        {"kq_utils.webcam_kill(1)", {}},
        {"kq_utils.webcam_stop(1)", {}},
        {"kq_utils.webcam_update_texture(1, 1)", {}},
        {"kq_utils.spout_create_sender('s', 1)", {"#0"}},
        {"kq_utils.spout_kill_sender(1)", {"#0"}},
        {"kq_utils.spout_send_texture(1, 1)", {"#0"}},
        {"kq_utils.spout_send_texture_rt(1, 1, 0, 0, 0)", {"#0"}},
        {"kq_utils.spout_register_directshow_filter(1)", {"#0"}},
        {"kq_utils.ftgl_font_texture_load('sans.ttf', 24, 512, 512, 0, 0)", {"#0"}},
        {"kq_utils.ftgl_font_create(0)", {"#0"}},
        {"kq_utils.ftgl_font_create(1)", {"#0"}},
        {"kq_utils.ftgl_font_add_text2d(1, 0, 0, 1, 1, 1, 1, 'a')", {}},
        {"kq_utils.ftgl_font_add_text3d(1, 0, 0, 0, 1, 1, 1, 1, 'a')", {}},
        {"kq_utils.ftgl_font_clear(1)", {}},
        {"kq_utils.ftgl_font_kill(1)", {}},
        {"kq_utils.ftgl_font_render(1)", {}},
        {"kq_utils.ftgl_font_texture_kill(1)", {}},
        {"kq_utils.ftgl_font_render_setup(1)", {}},
        {"kq_utils.ftgl_font_render_draw(1, 1)", {}},
        {"kq_utils.ftgl_font_render_finish()", {}},
        {"kq_utils.ftgl_font_texture_killall()", {}},
        {"kq_utils.ftgl_demo_start('sans.ttf')", {}},
        {"kq_utils.ftgl_demo_render()", {}},
        {"kq_utils.ftgl_demo_stop()", {}},
    };
    LogCapture log;
    // Lines logged before the rows run must not count; afterwards the captured list has to be
    // empty.
    log.clear();
    expect_pushes(cases);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// Called with no arguments, the rows still push as many values as with them: the frame size gives
// two zeros and the name one empty text.
TEST_F(LuaLibUtilsDevicesTest, RowsGivenNoArgumentsPushTheirPresets)
{
    expect_pushes({
        {"kq_utils.webcam_get_frame_size()", {"#0", "#0"}},
        {"kq_utils.webcam_get_name()", {""}},
        {"kq_utils.spout_create_sender()", {"#0"}},
        {"kq_utils.ftgl_font_texture_load()", {"#0"}},
        {"kq_utils.ftgl_font_create()", {"#0"}},
        {"kq_utils.ftgl_font_add_text3d()", {}},
    });
}

TEST_F(LuaLibUtilsDevicesTest, TextRowsHandThePluginTheirArgumentsAndShowAnyValueAsText)
{
    // The plug-in is loaded after SetUp has made the script state, so the rows have to find it
    // when they are called and not when the state is created.
    vyk::RecordingTextPlugin* fake = load_text_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(pushes_of("kq_utils.ftgl_font_texture_load('/fonts/sans.ttf', 24, 256, 128, 2, "
                        "1.5)"),
              Pushes{"#1"});
    // back() on an empty vector is undefined, so the test stops here if the call never reached the
    // plug-in.
    ASSERT_FALSE(fake->calls.empty());
    EXPECT_EQ(fake->calls.back().operation, "font_load");
    EXPECT_EQ(fake->calls.back().text, "/fonts/sans.ttf");
    EXPECT_EQ(fake->calls.back().numbers, (std::vector<double>{24, 256, 128, 2, 1.5}));
    // Only a string names a file: the plug-in is not asked.
    const size_t asked = fake->calls.size();
    // Lua would readily convert the number 5 to the string "5"; the row must not, and gives 0. The
    // unchanged call count shows that the refusal came before the plug-in.
    EXPECT_EQ(pushes_of("kq_utils.ftgl_font_texture_load(5, 24, 256, 128, 0, 0)"), Pushes{"#0"});
    EXPECT_EQ(fake->calls.size(), asked);

    // Kept as a Lua global because the code strings below name it; an id of 0 would make them test
    // nothing useful.
    ASSERT_TRUE(lua_runs(state, "text = kq_utils.ftgl_font_create(1)\n"
                                "assert(text > 0)"));
    struct TextCase {
        const char* code;
        const char* operation;
        std::vector<double> numbers;
        const char* text;
    };
    // The colour values are sums of powers of two, so they stay exact in single or double
    // precision and can be compared with ==. The text 1e30 shows the nearest single-precision
    // value written out in full, and 2.5 shows six decimals.
    const TextCase cases[] = {
        // Nine arguments: the ninth is the text, the eighth the alpha.
        {"kq_utils.ftgl_font_add_text3d(text, 1, 2, 3, 0.5, 0.25, 0.125, 0.75, 'hi')",
         "text3d_add", {1, 2, 3, 0.5, 0.25, 0.125, 0.75}, "hi"},
        {"kq_utils.ftgl_font_add_text3d(text, 1, 2, 3, 0.5, 0.25, 0.125, 0.75, 2.5)",
         "text3d_add", {1, 2, 3, 0.5, 0.25, 0.125, 0.75}, "2.500000"},
        {"kq_utils.ftgl_font_add_text3d(text, 1, 2, 3, 0.5, 0.25, 0.125, 0.75)", "text3d_add",
         {1, 2, 3, 0.5, 0.25, 0.125, 0.75}, "nil"},
        {"kq_utils.ftgl_font_add_text3d(text, 1, 2, 3, 0.5, 0.25, 0.125, 0.75, {})",
         "text3d_add", {1, 2, 3, 0.5, 0.25, 0.125, 0.75}, "[_NOT_ALLOWED_]"},
        {"kq_utils.ftgl_font_add_text3d(text, 1, 2, 3, 0.5, 0.25, 0.125, 0.75, true)",
         "text3d_add", {1, 2, 3, 0.5, 0.25, 0.125, 0.75}, "0"},
        // Eight arguments in 2D: the eighth is the text, the seventh the alpha.
        {"kq_utils.ftgl_font_add_text2d(text, 4, 5, 0.5, 0.25, 0.125, 0.75, 'two')",
         "text2d_add", {4, 5, 0.5, 0.25, 0.125, 0.75}, "two"},
        {"kq_utils.ftgl_font_add_text2d(text, 4, 5, 0.5, 0.25, 0.125, 0.75, 1e30)",
         "text2d_add", {4, 5, 0.5, 0.25, 0.125, 0.75}, "1000000015047466219876688855040"},
    };
    for (const TextCase& c : cases) {
        // The row pushes nothing to the script, so its effect is read from the newest recorded
        // call. That call must be looked at before the next case runs, as each case adds its own.
        EXPECT_EQ(pushes_of(c.code), Pushes{}) << c.code;
        ASSERT_FALSE(fake->calls.empty());
        const vyk::TextPluginCall& call = fake->calls.back();
        EXPECT_EQ(call.operation, c.operation) << c.code;
        EXPECT_EQ(call.numbers, c.numbers) << c.code;
        EXPECT_EQ(call.text, c.text) << c.code;
    }
}

}  // namespace

}  // namespace lua_lib_utils_devices_test
