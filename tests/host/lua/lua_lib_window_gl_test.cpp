// The window and input libraries in a script state of a headless window.
#include <gtest/gtest.h>

#include <string>

#include "core/base/key_code.h"
#include "host/capi/capi_window.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using LuaLibWindowGLTest = luatest::LuaScriptGLTest;

TEST_F(LuaLibWindowGLTest, SizeOfTheCurrentWindowAndZerosForAMissingOne)
{
    // Index 0 reaches the fixture's window, which starts at 64 by 48, and 999 names no window. The
    // sizes arrive as Lua floats, yet they still equal the integers they are compared with.
    // update_size must be visible in the next getsize.
    EXPECT_TRUE(lua_runs(state,
                         "local w, h = kq_window.getsize(0)\n"
                         "assert(w == 64 and h == 48, w .. 'x' .. h)\n"
                         "assert(math.type(w) == 'float')\n"
                         "w, h = kq_window.getsize(999)\n"
                         "assert(w == 0 and h == 0)\n"
                         "kq_window.update_size(0, 40, 30)\n"
                         "w, h = kq_window.getsize(0)\n"
                         "assert(w == 40 and h == 30)"));
}

TEST_F(LuaLibWindowGLTest, SignalsComeOutFirstInFirstOut)
{
    // Signal 0 is also the answer for an empty queue. After 0 is posted, the later peek returns 3,
    // so the 0 was not queued ahead of it. Peeking twice gives 3 both times because it removes
    // nothing, while each get takes one signal out: 3, then 5, then 0 for empty.
    EXPECT_TRUE(lua_runs(state,
                         "kq_window.post_signal(0, 0)\n"
                         "assert(kq_window.peek_signal(0) == 0)\n"
                         "kq_window.post_signal(0, 3)\n"
                         "kq_window.post_signal(0, 5)\n"
                         "assert(kq_window.peek_signal(0) == 3)\n"
                         "assert(kq_window.peek_signal(0) == 3)\n"
                         "assert(kq_window.get_signal(0) == 3)\n"
                         "assert(kq_window.get_signal(0) == 5)\n"
                         "assert(kq_window.get_signal(0) == 0)\n"
                         "assert(kq_window.get_signal(999) == 0)"));
}

TEST_F(LuaLibWindowGLTest, KeysAreReadThroughTheWindowsKeyboard)
{
    // The key is pressed from the C side and read from Lua, so both must reach the same keyboard
    // state. Key 300 and window 999 read as not pressed, and clearing the buffer releases 53.
    ASSERT_EQ(qoz_window3d_keyboard_set_virtual_key_state(0, 53, 1), 1);
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_window.keyboard_is_key_down_raw(0, 53) == 1)\n"
                         "assert(kq_window.keyboard_is_key_down_raw(0, 300) == 0)\n"
                         "assert(kq_window.keyboard_is_key_down_raw(999, 53) == 0)\n"
                         "kq_window.keyboard_clear_buffer(0)\n"
                         "assert(kq_window.keyboard_is_key_down_raw(0, 53) == 0)"));
}

TEST_F(LuaLibWindowGLTest, InputReadsKeysOfTheCurrentWindowThroughTheKeyMap)
{
    // Here the key is given as a KEY_ constant, not as a raw number as in the test above. kq_input
    // takes no window argument and must agree with kq_window on window 0, and a clear through
    // kq_input must release the key.
    ASSERT_EQ(qoz_window3d_keyboard_set_key_state(0, vyk::KEY_ESCAPE, 1), 1);
    const std::string escape = std::to_string(vyk::KEY_ESCAPE);
    EXPECT_TRUE(lua_runs(state, "assert(kq_input.keyboard_is_key_down(" + escape + ") == 1)\n"
                                "assert(kq_window.keyboard_is_key_down(0, " + escape + ") == 1)\n"
                                "kq_input.keyboard_clear_key_buffer()\n"
                                "assert(kq_input.keyboard_is_key_down(" + escape + ") == 0)"));
}

TEST_F(LuaLibWindowGLTest, PlatformlessFunctionsPushZeros)
{
    // The position that was just set is not read back: the headless window reports 0 and 0, and
    // the same for the screen size. The running timer is only checked for not being negative,
    // because its exact value depends on how fast the test runs.
    EXPECT_TRUE(lua_runs(state,
                         "kq_window.set_position(0, 10, 20)\n"
                         "local x, y = kq_window.get_position(0)\n"
                         "assert(x == 0 and y == 0)\n"
                         "x, y = kq_window.get_screen_size(0)\n"
                         "assert(x == 0 and y == 0)\n"
                         "kq_window.timer_reset(0)\n"
                         "assert(kq_window.timer_get_milliseconds(0) >= 0)\n"
                         "assert(kq_window.timer_get_seconds(999) == 0)"));
}

TEST_F(LuaLibWindowGLTest, InputWorksOnTheCurrentWindow)
{
    // The position itself is not pinned, only that both names for it agree. select('#', ...)
    // counts returned values, so the last line demands that mouse_show_cursor returns nothing at
    // all; a returned nil would count as 1.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_input.mouse_get_button_state(3) == 0)\n"
                         "local x, y = kq_input.mouse_get_position()\n"
                         "local x2, y2 = kq_input.mouse_getpos()\n"
                         "assert(x == x2 and y == y2)\n"
                         "kq_input.mouse_reset_wheel_delta()\n"
                         "assert(kq_input.mouse_get_wheel_delta() == 0)\n"
                         "assert(select('#', kq_input.mouse_show_cursor(1)) == 0)"));
}

}  // namespace
