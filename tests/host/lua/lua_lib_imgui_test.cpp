// The GUI library's rows in a script state of a window on the recording renderer: its listing,
// the texts `text` shows for each kind of value, and the argument order of `window_begin`.
#include "host/lua/lua_lib_imgui.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "host/capi/capi_imgui.h"
#include "host/lua/kmod_lua.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/capi_imgui_support.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

// The dump is compared line by line and in order, so a row added, moved or renamed in front of the
// marker needs the same edit in `expected`. Registering and listing need only a bare Lua state,
// which is why this test uses no fixture and no window.
TEST(LuaLibImGuiListing, ListsItsRowsInTableOrderUpToTheMarker)
{
    lua_State* state = luaL_newstate();
    ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    // The capture begins after the registration, so the lines compared below are those of the dump
    // alone.
    LogCapture log;
    qoz::lua_libs_dump_functions("kq_", "imgui", 0);
    // `plotline_set_value1f` stands here twice on purpose: the table holds two rows of that name
    // and the dump does not merge them.
    const std::vector<std::string> expected = {
        "kq_imgui.button\n",
        "kq_imgui.checkbox\n",
        "kq_imgui.columns\n",
        "kq_imgui.column_next\n",
        "kq_imgui.color_edit_rgba\n",
        "kq_imgui.color_edit_rgba_v2\n",
        "kq_imgui.color_picker_rgba\n",
        "kq_imgui.color_picker_rgba_v2\n",
        "kq_imgui.combo_box_create\n",
        "kq_imgui.combo_box_add_item\n",
        "kq_imgui.combo_box_draw\n",
        "kq_imgui.list_box_draw\n",
        "kq_imgui.frame_begin\n",
        "kq_imgui.frame_end\n",
        "kq_imgui.get_content_region_available_width\n",
        "kq_imgui.get_version\n",
        "kq_imgui.get_window_size\n",
        "kq_imgui.get_window_pos_size\n",
        "kq_imgui.gizmo_begin_frame\n",
        "kq_imgui.gizmo_set_rect\n",
        "kq_imgui.gizmo_manipulate\n",
        "kq_imgui.gizmo_decompose_matrix_to_components\n",
        "kq_imgui.gizmo_is_using\n",
        "kq_imgui.gizmo_is_over\n",
        "kq_imgui.gizmo_enable\n",
        "kq_imgui.group_begin\n",
        "kq_imgui.group_end\n",
        "kq_imgui.image\n",
        "kq_imgui.image_button\n",
        "kq_imgui.init\n",
        "kq_imgui.is_any_item_hovered\n",
        "kq_imgui.is_item_clicked\n",
        "kq_imgui.is_item_hovered\n",
        "kq_imgui.is_window_hovered\n",
        "kq_imgui.menu_begin_main_bar\n",
        "kq_imgui.menu_end_main_bar\n",
        "kq_imgui.menu_begin_bar\n",
        "kq_imgui.menu_end_bar\n",
        "kq_imgui.menu_begin\n",
        "kq_imgui.menu_end\n",
        "kq_imgui.menu_item\n",
        "kq_imgui.plotline_create\n",
        "kq_imgui.plotline_draw\n",
        "kq_imgui.plotline_get_value1f\n",
        "kq_imgui.plotline_set_value1f\n",
        "kq_imgui.plotline_set_value1f\n",
        "kq_imgui.pop_item_width\n",
        "kq_imgui.progress_bar\n",
        "kq_imgui.push_item_width\n",
        "kq_imgui.radio_button\n",
        "kq_imgui.set_cur_font_display_offset\n",
        "kq_imgui.get_cur_font_display_offset\n",
        "kq_imgui.set_color\n",
        "kq_imgui.set_tooltip\n",
        "kq_imgui.set_frame_border_size\n",
        "kq_imgui.set_frame_rounding\n",
        "kq_imgui.set_window_border_size\n",
        "kq_imgui.set_window_rounding\n",
        "kq_imgui.show_test_window\n",
        "kq_imgui.slider_1i\n",
        "kq_imgui.slider_1f\n",
        "kq_imgui.slider_4f\n",
        "kq_imgui.tab_bar_add\n",
        "kq_imgui.tab_bar_begin\n",
        "kq_imgui.tab_bar_end\n",
        "kq_imgui.terminate\n",
        "kq_imgui.text\n",
        "kq_imgui.tree_node\n",
        "kq_imgui.tree_node_leaf\n",
        "kq_imgui.tree_node_leaf_v2\n",
        "kq_imgui.tree_pop\n",
        "kq_imgui.text_rgba\n",
        "kq_imgui.text_wrapped\n",
        "kq_imgui.vslider_1i\n",
        "kq_imgui.vslider_1f\n",
        "kq_imgui.widget\n",
        "kq_imgui.window_begin\n",
        "kq_imgui.window_begin_v2\n",
        "kq_imgui.window_end\n",
    };
    EXPECT_EQ(log.lines(), expected);
    // With 79 names listed, the table must count 79 + 1 + 13 = 93 rows. A row added behind the
    // marker changes this number and not the list above; `input_1f`, for example, is callable from
    // scripts but not listed.
    const size_t behind_the_marker = 13;
    EXPECT_EQ(qoz::lua_lib_imgui.count, expected.size() + 1 + behind_the_marker)
        << "the listed rows, the marker and the rows behind it";
    EXPECT_EQ(qoz::lua_lib_imgui.rows, qoz::LuaLibQozImGui::ROWS);
    lua_close(state);
}

// Each test gets a started core with a window and a script state of its own; the GUI itself is not
// started here, so a test runs `kq_imgui.init` when it wants one.
class LuaLibImGui : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only leaves the base's function; the wrapper makes this one
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        ASSERT_NE(window(), nullptr);
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        // Tests may leave the GUI running, so it is ended here while the script state and the core
        // still exist. The call also runs after tests that ended the GUI themselves or never had
        // one.
        qoz_imgui_terminate(0);
        host.kill_script_state(state);
        StartedCore::TearDown();
    }

    // The text that `code` shows in a window of a GUI frame.
    std::string shown_by(const std::string& code)
    {
        // The frame and window are opened and closed in scripts of their own, so that only `code`
        // runs under the capture. The checks are EXPECT, as ASSERT cannot be used in a function
        // that returns a value, and so the window and frame are closed even after `code` has
        // failed.
        EXPECT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                    "kq_imgui.window_begin('w', 300, 200, 0, 0, 0, 0, 0)"));
        const std::string shown =
            capitest::shown_text([&] { EXPECT_TRUE(lua_runs(state, code)) << code; });
        EXPECT_TRUE(lua_runs(state, "kq_imgui.window_end()\n"
                                    "kq_imgui.frame_end()"));
        return shown;
    }

    // Declared before `host`, so it is set up before the host is built and goes after it.
    capitest::GuiWorkingFolder folder;
    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

TEST_F(LuaLibImGui, TextShowsEachKindOfValueByTheGuisRule)
{
    // `argument` is pasted between the parentheses of the call, so an empty text means a call with
    // no argument at all.
    struct Case {
        const char* argument;
        std::string shown;
    };
    const std::string not_allowed = "[_NOT_ALLOWED_]";
    // Numbers pass through a float and print with six decimals: 16777217 is 2^24 + 1, which a
    // float cannot hold, so 16777216 appears. The text of a number is cut at 31 characters, which
    // for 1e30 leaves exactly its 31 digits and no decimals. Percent signs in a string come out
    // unchanged, so it is not used as a format.
    const Case cases[] = {
        {"1.5", "1.500000"},
        {"16777217", "16777216.000000"},
        {"1e30", std::string("1000000015047466219876688855040.000000").substr(0, 31)},
        {"'words'", "words"},
        {"'100%d %s'", "100%d %s"},
        {"", "[nil]"},
        {"nil", "[nil]"},
        {"{}", not_allowed},
        {"true", not_allowed},
        {"print", not_allowed},
    };
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(shown_by(std::string("kq_imgui.text(") + c.argument + ")"), c.shown);
    }
}

TEST_F(LuaLibImGui, WindowBeginTakesTheSizeBeforeThePosition)
{
    ASSERT_TRUE(lua_runs(state,
                         "assert(kq_imgui.init() == 1)\n"
                         "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                         "assert(kq_imgui.window_begin('w', 300, 200, 10, 20, 0, 0, 0) == 1)"));
    float x = 0, y = 0, width = 0, height = 0;
    // Read while 'w' is still open, so that it is the current window. The four values all differ,
    // so any swap of two arguments shows.
    qoz_imgui_get_window_pos_size(&x, &y, &width, &height);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(width, 300.0f);
    EXPECT_EQ(height, 200.0f);
    ASSERT_TRUE(lua_runs(state, "kq_imgui.window_end()\n"
                                "kq_imgui.frame_end()"));
}

TEST_F(LuaLibImGui, WithoutARunningGuiOrALabelWindowBeginPushesZero)
{
    // Three stages in one script: before init, running, and after terminate. Two inits are undone
    // by a single terminate, so they are not counted. While the GUI runs, a missing label gives 0
    // and no `window_end` follows, whereas a label alone is enough for a window.
    EXPECT_TRUE(lua_runs(state,
                         "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                         "assert(kq_imgui.window_begin('w', 300, 200, 10, 20, 0, 0, 0) == 0)\n"
                         "kq_imgui.window_end()\n"
                         "kq_imgui.frame_end()\n"
                         "assert(kq_imgui.init() == 1 and kq_imgui.init() == 1)\n"
                         "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                         "assert(kq_imgui.window_begin() == 0)\n"
                         "assert(kq_imgui.window_begin('w') == 1)\n"
                         "kq_imgui.window_end()\n"
                         "kq_imgui.frame_end()\n"
                         "kq_imgui.terminate()\n"
                         "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                         "assert(kq_imgui.window_begin('w', 300, 200, 10, 20, 0, 0, 0) == 0)\n"
                         "kq_imgui.frame_end()"));
}

TEST_F(LuaLibImGui, InitPushesZeroWithoutACurrentWindow)
{
    // From here on there is no window to attach a GUI to, so init has to answer 0 instead of
    // failing the script; TearDown then runs in this condition too.
    core->kill_all_window3d();
    EXPECT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 0)\n"
                                "assert(kq_imgui.terminate() == nil)"));
}

}  // namespace
