// The window and input modules on a headless window: sizes, positions and timers as ints and
// floats, zeros for a window that does not exist, the keyboard and mouse of the current window,
// and bad arguments that leave the window untouched.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/base/key_code.h"
#include "host/capi/capi_window.h"
#include "host/scene/window_3d.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_window_test {

using py_outcome::outcome_of;

// The base fixture's setup comes first, then the import that puts both modules' names into the
// interpreter, so the expressions in the tests can call kq_window and kq_input directly.
class PyLibWindowTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function returns only from that function. This wrapper
        // makes SetUp stop as well, so the import is not attempted on a base that failed to start.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_window, kq_input"));
    }
};

// Both members are borrowed pointers, so the text must live until expect_cases returns.
struct Case {
    const char* call;
    const char* outcome;
};

// The cases run in list order against the same window, so a case sees what the earlier ones
// changed. A mismatch does not end the loop, and the failure message carries the call.
void expect_cases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

TEST_F(PyLibWindowTest, GettersGiveIntsAndFloatsAndZerosForAMissingWindow)
{
    expect_cases({
        {"kq_window.getsize(0)", "(64, 48)"},
        {"kq_window.getsize(999)", "(0, 0)"},
        {"kq_window.get_position(999)", "(0, 0)"},
        {"kq_window.get_screen_size(999)", "(0, 0)"},
        {"kq_window.timer_get_seconds(999)", "0.0"},
        {"kq_window.keyboard_is_key_down(999, 53)", "0"},
        {"kq_window.set_alpha(0, 0.5)", "None"},
        {"kq_window.set_position(0, 10, 20)", "None"},
        {"kq_window.keyboard_update_buffer(0)", "None"},
    });
}

TEST_F(PyLibWindowTest, TheTimerCountsInFloatsFromItsReset)
{
    // ms and s are left as globals for the two checks below. The sleep of 0.02 seconds gives the
    // lower bounds, 20 and 0.02, while s < 10 would catch a seconds getter that answered in
    // milliseconds, since that would be at least 20.
    ASSERT_TRUE(python_test::run("kq_window.timer_reset(0)\n"
                                 "import time\n"
                                 "time.sleep(0.02)\n"
                                 "ms = kq_window.timer_get_milliseconds(0)\n"
                                 "s = kq_window.timer_get_seconds(0)\n"));
    EXPECT_EQ(outcome_of("type(ms) is float and type(s) is float"), "True");
    EXPECT_EQ(outcome_of("ms >= 20 and s >= 0.02 and s < 10"), "True");
}

TEST_F(PyLibWindowTest, KeysAreReadFromTheWindowsKeyboardAndCleared)
{
    ASSERT_EQ(qoz_window3d_keyboard_set_key_state(0, vyk::KEY_ESCAPE, 1), 1);
    ASSERT_EQ(qoz_window3d_keyboard_set_virtual_key_state(0, 53, 1), 1);
    const std::string escape = std::to_string(vyk::KEY_ESCAPE);
    // The strings built with + are temporaries that live until the end of this whole statement,
    // which covers the call. Storing the list in a variable first would leave its c_str() pointers
    // dangling.
    expect_cases({
        {("kq_window.keyboard_is_key_down(0, " + escape + ")").c_str(), "1"},
        {("kq_input.keyboard_is_key_down(" + escape + ")").c_str(), "1"},
        {"kq_window.keyboard_is_key_down_raw(0, 53)", "1"},
        {"kq_window.keyboard_is_key_down_raw(0, 54)", "0"},
    });
    // A bad argument stops the call before the keyboard is cleared.
    expect_cases({
        {"kq_window.keyboard_clear_buffer('0')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_window.keyboard_clear_buffer(0, 1)",
         "TypeError: function takes exactly 1 argument (2 given)"},
        {"kq_window.keyboard_clear_buffer()",
         "TypeError: function takes exactly 1 argument (0 given)"},
        {"kq_window.keyboard_clear_buffer(2**40)",
         "OverflowError: signed integer is greater than maximum"},
        {"kq_window.keyboard_is_key_down_raw(0, 53)", "1"},
    });
    // A float is truncated toward zero: 0.9 is the current window.
    expect_cases({
        {"kq_window.keyboard_clear_buffer(0.9)", "None"},
        {"kq_window.keyboard_is_key_down_raw(0, 53)", "0"},
    });
}

TEST_F(PyLibWindowTest, InputReadsTheMouseOfTheCurrentWindow)
{
    // The state is written straight into the window's fields, so the expected values come from
    // here. Order matters in the list: the wheel reads -3, is reset, and only then reads 0.
    window->mouse_x = 12;
    window->mouse_y = 34;
    window->mouse_wheel_delta = -3;
    window->mouse_left_button = true;
    expect_cases({
        {"kq_input.mouse_getpos()", "(12, 34)"},
        {"kq_input.mouse_get_position()", "(12, 34)"},
        {"kq_input.mouse_get_button_state(1)", "1"},
        {"kq_input.mouse_get_button_state(2)", "0"},
        {"kq_input.mouse_get_button_state(3)", "0"},
        {"kq_input.mouse_get_wheel_delta()", "-3"},
        {"kq_input.mouse_reset_wheel_delta()", "None"},
        {"kq_input.mouse_get_wheel_delta()", "0"},
        {"kq_input.mouse_show_cursor(1)", "None"},
        {"kq_input.keyboard_update_buffer()", "None"},
        {"kq_input.mouse_getpos(0)", "TypeError: function takes exactly 0 arguments (1 given)"},
    });
}

}  // namespace py_lib_window_test
