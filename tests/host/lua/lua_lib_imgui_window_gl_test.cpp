// The GUI library's window, layout, style, menu, tab, tree and query rows from inline Lua in a
// script state of a headless window: what they push before the GUI runs, after it stopped and
// outside a frame; texts shown as written; window placement and the open flag; unmatched ends
// and bad arguments that change nothing; a GUI window drawn over the frame.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <iterator>
#include <string>

#include "host/capi/capi_imgui.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_imgui_support.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_imgui_window_gl_test {

namespace {

// Every value a call pushed, joined by commas; numbers by "%g" so that floats read as integers.
const char* const SHOW_PUSHES =
    "function pushes(...)\n"
    "  local shown = {}\n"
    "  for i = 1, select('#', ...) do\n"
    "    local v = select(i, ...)\n"
    "    shown[i] = type(v) == 'number' and string.format('%g', v) or tostring(v)\n"
    "  end\n"
    "  return table.concat(shown, ',')\n"
    "end\n"
    "FRAME = 'kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)'\n";

struct Pushed {
    const char* call;  // after "kq_imgui."
    const char* pushes;
};

// The rows without a running GUI: queries push 0, the window's open flag comes back as given.
const Pushed NEUTRAL[] = {
    {"columns(2, 1)", ""},
    {"column_next()", ""},
    {"get_content_region_available_width()", "0"},
    {"get_window_size()", "0,0"},
    {"get_window_pos_size()", "0,0,0,0"},
    {"group_begin()", ""},
    {"group_end()", ""},
    {"is_any_item_hovered()", "0"},
    {"is_item_clicked(0)", "0"},
    {"is_item_hovered()", "0"},
    {"is_window_hovered()", "0"},
    {"menu_begin_main_bar()", "0"},
    {"menu_end_main_bar()", ""},
    {"menu_begin_bar()", "0"},
    {"menu_end_bar()", ""},
    {"menu_begin('m', 1)", "0"},
    {"menu_end()", ""},
    {"menu_item('i', 'Ctrl+I', 0, 1)", "0"},
    {"push_item_width(50)", ""},
    {"pop_item_width()", ""},
    {"set_cur_font_display_offset(3, 4)", ""},
    {"get_cur_font_display_offset()", "0,0"},
    {"set_color(1, 1, 0, 0, 1)", ""},
    {"set_tooltip('t')", ""},
    {"set_frame_border_size(2)", ""},
    {"set_frame_rounding(3)", ""},
    {"set_window_border_size(2)", ""},
    {"set_window_rounding(3)", ""},
    {"show_test_window()", ""},
    {"tab_bar_begin('b')", ""},
    {"tab_bar_add('t')", "0"},
    {"tab_bar_end()", ""},
    {"tree_node('a')", "0"},
    {"tree_node_leaf('a')", "0"},
    {"tree_node_leaf_v2('a', 0)", "0"},
    {"tree_pop()", ""},
    {"text_rgba('x', 1, 0, 0, 1)", ""},
    {"text_wrapped('x')", ""},
    {"widget(1)", ""},
    {"window_begin_v2('w', 300, 200, 10, 20, 0, 0, 0, 1)", "0,1"},
    {"window_begin_v2('w', 300, 200, 10, 20, 0, 0, 0, 0)", "0,0"},
    {"window_end()", ""},
    {"show_demo(0.02)", ""},
};

// The rows a script may call at any time, by name: the life-cycle rows stay out.
const char* const ROW_NAMES[] = {
    "columns",        "column_next",       "get_content_region_available_width",
    "get_version",    "get_window_size",   "get_window_pos_size",
    "group_begin",    "group_end",         "is_any_item_hovered",
    "is_item_clicked", "is_item_hovered",  "is_window_hovered",
    "menu_begin_main_bar", "menu_end_main_bar", "menu_begin_bar",
    "menu_end_bar",   "menu_begin",        "menu_end",
    "menu_item",      "pop_item_width",    "push_item_width",
    "set_cur_font_display_offset", "get_cur_font_display_offset", "set_color",
    "set_tooltip",    "set_frame_border_size", "set_frame_rounding",
    "set_window_border_size", "set_window_rounding", "show_test_window",
    "tab_bar_add",    "tab_bar_begin",     "tab_bar_end",
    "text",           "tree_node",         "tree_node_leaf",
    "tree_node_leaf_v2", "tree_pop",       "text_rgba",
    "text_wrapped",   "widget",            "window_begin",
    "window_begin_v2", "window_end",       "show_demo",
};

class LuaLibImGuiWindowGL : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, SHOW_PUSHES));
    }
    void TearDown() override
    {
        qoz_imgui_terminate(0);
        luatest::LuaScriptGLTest::TearDown();
    }

    // What `kq_imgui.<call>` pushed, shown by `pushes`; "error: ..." when the call raised.
    std::string pushed_by(const std::string& call)
    {
        const int top = lua_gettop(state);
        const std::string code = "return pushes(kq_imgui." + call + ")";
        std::string shown;
        if (luaL_dostring(state, code.c_str()) != LUA_OK)
            shown = std::string("error: ") + lua_tostring(state, -1);
        else
            shown = lua_tostring(state, -1);
        lua_settop(state, top);
        return shown;
    }

    // Each call of the table pushes what it lists, every one in a frame of its own.
    void expect_pushes(const Pushed* calls, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(calls[i].call);
            ASSERT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)"));
            EXPECT_EQ(pushed_by(calls[i].call), calls[i].pushes);
            ASSERT_TRUE(lua_runs(state, "kq_imgui.frame_end()"));
        }
    }

    // The text that `code` shows inside a window of a running GUI's frame.
    std::string shown_by(const std::string& code)
    {
        EXPECT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                    "kq_imgui.window_begin('w', 300, 200, 0, 0, 0, 0, 0)"));
        const std::string shown =
            capitest::shown_text([&] { EXPECT_TRUE(lua_runs(state, code)) << code; });
        EXPECT_TRUE(lua_runs(state, "kq_imgui.window_end()\n"
                                    "kq_imgui.frame_end()"));
        return shown;
    }

    // A frame of a running GUI with one window 300 x 200 at (10, 20) whose body is `code`;
    // the frame ends whatever the body left open.
    ::testing::AssertionResult window_frame(const std::string& code)
    {
        return lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                               "kq_imgui.window_begin('body', 300, 200, 10, 20, 0, 0, 0)\n" +
                                   code +
                                   "\nkq_imgui.window_end()\n"
                                   "kq_imgui.frame_end()");
    }

    capitest::GuiWorkingFolder folder;
};

TEST_F(LuaLibImGuiWindowGL, BeforeInitAndAfterTerminateRowsPushNeutralValues)
{
    expect_pushes(NEUTRAL, std::size(NEUTRAL));

    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)\n"
                                "kq_imgui.terminate()"));
    expect_pushes(NEUTRAL, std::size(NEUTRAL));

    // Nothing the calls above gave was kept: the offset starts afresh.
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    ASSERT_TRUE(window_frame("assert(pushes(kq_imgui.get_cur_font_display_offset()) == '0,0')"));
}

TEST_F(LuaLibImGuiWindowGL, GetVersionPushesTheVersionTextWithOrWithoutAGui)
{
    char version[128] = {};
    ASSERT_EQ(qoz_imgui_get_version(version), 1);
    ASSERT_STRNE(version, "");
    EXPECT_EQ(pushed_by("get_version()"), version);
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    EXPECT_EQ(pushed_by("get_version()"), version);
}

TEST_F(LuaLibImGuiWindowGL, OutsideAFrameMenusAndTheFontOffsetChangeNothing)
{
    const Pushed outside[] = {
        {"menu_begin_main_bar()", "0"},
        {"menu_end_main_bar()", ""},
        {"menu_begin_bar()", "0"},
        {"menu_end_bar()", ""},
        {"menu_begin('m', 1)", "0"},
        {"menu_item('i', 'Ctrl+I', 1, 1)", "0"},
        {"menu_end()", ""},
        {"set_cur_font_display_offset(3, 4)", ""},
        {"get_cur_font_display_offset()", "0,0"},
        {"window_end()", ""},
        {"tree_pop()", ""},
        {"group_end()", ""},
        {"pop_item_width()", ""},
        {"tab_bar_end()", ""},
    };
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    for (const Pushed& call : outside) {
        SCOPED_TRACE(call.call);
        EXPECT_EQ(pushed_by(call.call), call.pushes);
    }
    // The next frame works as if none of them had been called.
    ASSERT_TRUE(window_frame("assert(pushes(kq_imgui.get_window_pos_size()) == '10,20,300,200')\n"
                             "assert(pushes(kq_imgui.get_cur_font_display_offset()) == '0,0')"));
}

TEST_F(LuaLibImGuiWindowGL, UnmatchedEndsInAFrameDoNothingAndOpenScopesCloseWithTheFrame)
{
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    // Ends with no begin, in a frame and in a window.
    ASSERT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                "kq_imgui.window_end() kq_imgui.menu_end()\n"
                                "kq_imgui.menu_end_bar() kq_imgui.menu_end_main_bar()\n"
                                "kq_imgui.tree_pop() kq_imgui.group_end()\n"
                                "kq_imgui.pop_item_width() kq_imgui.tab_bar_end()\n"
                                "kq_imgui.frame_end()"));
    ASSERT_TRUE(window_frame("kq_imgui.window_end() kq_imgui.window_end()\n"
                             "kq_imgui.tree_pop() kq_imgui.group_end() kq_imgui.menu_end()"));
    // Scopes left open: the frame closes them.
    ASSERT_TRUE(window_frame("kq_imgui.group_begin() kq_imgui.push_item_width(40)\n"
                             "kq_imgui.tree_node_leaf_v2('open', 1)\n"
                             "kq_imgui.tab_bar_begin('bar') kq_imgui.columns(3, 1)\n"
                             "kq_imgui.window_begin_v2('inner', 100, 50, 5, 5, 0, 0, 0, 1)"));
    ASSERT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                "kq_imgui.menu_begin_main_bar()\n"
                                "kq_imgui.frame_end()"));
    // The GUI still places windows as asked.
    ASSERT_TRUE(window_frame("assert(pushes(kq_imgui.get_window_pos_size()) == '10,20,300,200')"));
}

TEST_F(LuaLibImGuiWindowGL, WindowRowsPlaceTheWindowAndReportItsSize)
{
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    EXPECT_TRUE(window_frame(
        "assert(pushes(kq_imgui.get_window_size()) == '300,200')\n"
        "assert(pushes(kq_imgui.get_window_pos_size()) == '10,20,300,200')\n"
        "local width = kq_imgui.get_content_region_available_width()\n"
        "assert(width > 200 and width < 300, width)\n"
        "kq_imgui.push_item_width(77)\n"
        "kq_imgui.pop_item_width()\n"
        "assert(kq_imgui.is_window_hovered() == 0)"));
    // The same rows with no window of the script's own: the frame's fallback window or zeros,
    // never an abort.
    EXPECT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                "assert(select('#', kq_imgui.get_window_size()) == 2)\n"
                                "assert(select('#', kq_imgui.get_window_pos_size()) == 4)\n"
                                "kq_imgui.frame_end()"));
}

TEST_F(LuaLibImGuiWindowGL, WindowBeginV2PushesExpandedAndTheOpenFlag)
{
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    const Pushed calls[] = {
        {"window_begin_v2('open', 300, 200, 10, 20, 0, 0, 0, 1)", "1,1"},
        {"window_begin_v2('shut', 300, 200, 10, 20, 0, 0, 0, 0)", "1,0"},
        {"window_begin_v2('seven', 300, 200, 10, 20, 0, 0, 0, 7)", "1,1"},
        {"window_begin_v2(nil, 300, 200, 10, 20, 0, 0, 0, 1)", "0,1"},
    };
    for (const Pushed& call : calls) {
        SCOPED_TRACE(call.call);
        ASSERT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)"));
        EXPECT_EQ(pushed_by(call.call), call.pushes);
        ASSERT_TRUE(lua_runs(state, "kq_imgui.window_end()\n"
                                    "kq_imgui.frame_end()"));
    }
    // Size before position, as window_begin takes them.
    ASSERT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                "kq_imgui.window_begin_v2('placed', 120, 80, 30, 40, 0, 0, 0, 1)"));
    EXPECT_EQ(pushed_by("get_window_pos_size()"), "30,40,120,80");
    ASSERT_TRUE(lua_runs(state, "kq_imgui.window_end()\n"
                                "kq_imgui.frame_end()"));
}

TEST_F(LuaLibImGuiWindowGL, TextRowsShowTheirTextAsWrittenNeverAsAFormat)
{
    const Pushed cases[] = {
        {"text('%n%s%s')", "%n%s%s"},
        {"text_rgba('%n%s%s', 1, 0, 0, 1)", "%n%s%s"},
        {"text_wrapped('%n%s%s')", "%n%s%s"},
        {"text_rgba(1.5, 1, 1, 1, 1)", "1.500000"},
        {"text_rgba()", "[nil]"},
        {"text_wrapped(nil)", "[nil]"},
        {"text_wrapped(true)", "[_NOT_ALLOWED_]"},
        {"text_rgba({}, 1, 1, 1, 1)", "[_NOT_ALLOWED_]"},
        {"text_wrapped(16777217)", "16777216.000000"},
    };
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    for (const Pushed& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(shown_by(std::string("kq_imgui.") + c.call), c.pushes);
    }
    // A tooltip with percent sequences reads no argument either.
    EXPECT_TRUE(window_frame("kq_imgui.set_tooltip('%n%s%s%s%s')"));
}

TEST_F(LuaLibImGuiWindowGL, MenusTabsAndTreesAnswerInAFrame)
{
    const int MENU_BAR = 1 << 10;
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    // The main menu bar opens in a frame; a closed menu and an unclicked item answer 0.
    EXPECT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                "assert(kq_imgui.menu_begin_main_bar() == 1)\n"
                                "assert(kq_imgui.menu_begin('File', 1) == 0)\n"
                                "assert(kq_imgui.menu_item('Quit', 'Ctrl+Q', 0, 1) == 0)\n"
                                "kq_imgui.menu_end_main_bar()\n"
                                "kq_imgui.frame_end()"));
    // A window's menu bar only with the window's menu-bar flag.
    EXPECT_TRUE(lua_runs(state, "kq_imgui.frame_begin(640, 480, -1, -1, 0, 0, 0.02)\n"
                                "kq_imgui.window_begin('plain', 200, 100, 0, 0, 0, 0, 0)\n"
                                "assert(kq_imgui.menu_begin_bar() == 0)\n"
                                "kq_imgui.window_end()\n"
                                "kq_imgui.window_begin('menus', 200, 100, 0, 200, " +
                                    std::to_string(MENU_BAR) +
                                    ", 0, 0)\n"
                                    "assert(kq_imgui.menu_begin_bar() == 1)\n"
                                    "kq_imgui.menu_end_bar()\n"
                                    "kq_imgui.window_end()\n"
                                    "kq_imgui.frame_end()"));
    // Trees: a node starts closed; a leaf answers alike with the default and with flags 0.
    EXPECT_TRUE(window_frame("assert(kq_imgui.tree_node('node') == 0)\n"
                             "local a = kq_imgui.tree_node_leaf('leaf')\n"
                             "local b = kq_imgui.tree_node_leaf_v2('leaf2', 0)\n"
                             "assert(a == 1 and b == 1, pushes(a, b))"));
    // Tabs: after a frame to lay the bar out, the first tab is the selected one.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(window_frame("kq_imgui.tab_bar_begin('bar')\n"
                                 "one = kq_imgui.tab_bar_add('one')\n"
                                 "two = kq_imgui.tab_bar_add('two')\n"
                                 "kq_imgui.tab_bar_end()"));
    }
    EXPECT_TRUE(lua_runs(state, "assert(one == 1 and two == 0, pushes(one, two))"));
}

TEST_F(LuaLibImGuiWindowGL, TheFontOffsetIsKeptWithinTheRunningGui)
{
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    EXPECT_TRUE(window_frame("kq_imgui.set_cur_font_display_offset(3, 4)\n"
                             "assert(pushes(kq_imgui.get_cur_font_display_offset()) == '3,4')\n"
                             "kq_imgui.set_cur_font_display_offset(0/0, 1)\n"
                             "kq_imgui.set_cur_font_display_offset(1/0, 1)\n"
                             "assert(pushes(kq_imgui.get_cur_font_display_offset()) == '3,4')\n"
                             "kq_imgui.set_cur_font_display_offset(0, 0)"));
}

// Sizes and roundings the GUI cannot draw with are refused; the style keeps its last good value.
TEST_F(LuaLibImGuiWindowGL, StyleSizesOutOfRangeAreIgnored)
{
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)\n"
                                "kq_imgui.set_window_rounding(5)\n"
                                "kq_imgui.set_frame_rounding(4)\n"
                                "kq_imgui.set_window_border_size(1)\n"
                                "kq_imgui.set_frame_border_size(2)"));
    for (const char* bad : {"1/0", "-1/0", "0/0", "1e300", "-1", "5000"}) {
        SCOPED_TRACE(bad);
        const std::string b = bad;
        ASSERT_TRUE(lua_runs(state, "kq_imgui.set_window_rounding(" + b + ")\n"
                                    "kq_imgui.set_frame_rounding(" + b + ")\n"
                                    "kq_imgui.set_window_border_size(" + b + ")\n"
                                    "kq_imgui.set_frame_border_size(" + b + ")"));
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.WindowRounding, 5.0f);
        EXPECT_EQ(style.FrameRounding, 4.0f);
        EXPECT_EQ(style.WindowBorderSize, 1.0f);
        EXPECT_EQ(style.FrameBorderSize, 2.0f);
        EXPECT_TRUE(window_frame("kq_imgui.text('still drawn')"));
    }
}

// Every row called with no arguments, with tables, with numbers beyond any range and with texts
// where numbers belong: each pushes its count of values and nothing aborts. The one error is
// the argument error of a number no integer of its argument's width holds, raised before the
// row reaches the GUI.
TEST_F(LuaLibImGuiWindowGL, BadArgumentsPushPresetsAndBringNothingDown)
{
    const char* const argument_sets[] = {
        "",
        "{}, {}, {}, {}, {}, {}, {}, {}, {}",
        "-1, -1, -1, -1, -1, -1, -1, -1, -1",
        "1e300, -1e300, 0/0, 1/0, -1/0, 1e9, -1e9, 2^31, 2^63",
        "'%n%s', '%n%s', '%n%s', '%n%s', '%n%s', '%n%s', '%n%s', '%n%s', '%n%s'",
        "5, 5, 5, 5, 5, 5, 5, 5, 5",
    };
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    for (const char* arguments : argument_sets) {
        for (const char* name : ROW_NAMES) {
            const std::string call = std::string(name) + "(" + arguments + ")";
            SCOPED_TRACE(call);
            const std::string listed = *arguments ? std::string(", ") + arguments : "";
            EXPECT_TRUE(window_frame("local ok, message = pcall(kq_imgui." + std::string(name) +
                                     listed + ")\n"
                                     "assert(ok or message:find('bad argument #', 1, true), "
                                     "message)"));
        }
    }
    // The calls with no arguments push as many values as with good ones.
    const Pushed counts[] = {
        {"get_content_region_available_width()", "1"},
        {"get_version()", "1"},
        {"get_window_size()", "2"},
        {"get_window_pos_size()", "4"},
        {"get_cur_font_display_offset()", "2"},
        {"is_item_clicked()", "1"},
        {"menu_begin()", "1"},
        {"menu_item()", "1"},
        {"tab_bar_add()", "1"},
        {"tree_node()", "1"},
        {"tree_node_leaf()", "1"},
        {"tree_node_leaf_v2()", "1"},
        {"window_begin_v2()", "2"},
        {"columns()", "0"},
        {"widget()", "0"},
    };
    for (const Pushed& c : counts) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(window_frame(std::string("assert(select('#', kq_imgui.") + c.call +
                                 ") == " + c.pushes + ")"));
    }
    // Labelless rows push 0 and draw nothing of their own.
    EXPECT_TRUE(window_frame("assert(pushes(kq_imgui.menu_begin()) == '0')\n"
                             "assert(pushes(kq_imgui.menu_item()) == '0')\n"
                             "assert(pushes(kq_imgui.tree_node()) == '0')\n"
                             "assert(pushes(kq_imgui.tree_node_leaf()) == '0')\n"
                             "assert(pushes(kq_imgui.window_begin_v2()) == '0,0')"));
    // The GUI still works afterwards.
    EXPECT_TRUE(window_frame("assert(pushes(kq_imgui.get_window_pos_size()) == '10,20,300,200')"));
}

// A black frame with a red GUI window of 32 x 24 pixels at (8, 8), no title bar: the window's
// pixels turn red, the frame beside it stays black.
TEST_F(LuaLibImGuiWindowGL, AFrameWithAWindowLightsPixels)
{
    const int WINDOW_BACKGROUND = 1;
    const int NO_TITLE_BAR = 1;
    ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    ASSERT_TRUE(lua_runs(
        state, "assert(kq_imgui.init() == 1)\n"
               "kq_imgui.frame_begin(" +
                   std::to_string(WIDTH) + ", " + std::to_string(HEIGHT) +
                   ", -1, -1, 0, 0, 1 / 60)\n"
                   "kq_imgui.set_color(" +
                   std::to_string(WINDOW_BACKGROUND) +
                   ", 1, 0, 0, 1)\n"
                   "kq_imgui.set_window_border_size(0)\n"
                   "kq_imgui.set_window_rounding(0)\n"
                   "local expanded, open = kq_imgui.window_begin_v2('red', 32, 24, 8, 8, " +
                   std::to_string(NO_TITLE_BAR) +
                   ", 0, 0, 1)\n"
                   "assert(expanded == 1 and open == 1)\n"
                   "kq_imgui.window_end()\n"
                   "kq_imgui.frame_end()"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Rows counted from the top, as the GUI places windows.
    EXPECT_EQ(hosttest::read_pixel(24, HEIGHT - 1 - 20), hosttest::RED) << "inside the window";
    EXPECT_EQ(hosttest::read_pixel(56, HEIGHT - 1 - 40), (hosttest::Pixel{0, 0, 0, 255}))
        << "the cleared frame beside it";
}

}  // namespace

}  // namespace lua_lib_imgui_window_gl_test
