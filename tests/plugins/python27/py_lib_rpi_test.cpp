// The module kq_rpi on a platform that is no Raspberry Pi: every method parses its letters and
// gives what the board functions leave, which do nothing here: None for the setters, 0 for the
// readers and the init methods, empty texts for the board information.
#include "plugins/python27/py_lib_rpi.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_rpi_test {

using py_outcome::outcome_of;

class PyLibRPiTest : public py_outcome::PyModulesTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModulesTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_rpi as rpi"));
    }
};

struct Case {
    const char* method;
    const char* arguments;
    const char* outcome;
};

// Every method with a typical argument list, written from the module's answers on this
// platform.
const Case ON_THIS_PLATFORM[] = {
    {"gpio_init", "0", "None"},
    {"gpio_get_board_info", "", "('', '', '', 0)"},
    {"gpio_set_pin_mode", "17, 1", "None"},
    {"gpio_set_pull_up_down_control", "17, 2", "None"},
    {"gpio_set_pin_mode_alt", "17, 4", "None"},
    {"gpio_digital_write", "17, 1", "None"},
    {"gpio_digital_read", "17", "0"},
    {"gpio_analog_write", "18, 512", "None"},
    {"gpio_analog_read", "18", "0"},
    {"gpio_pwm_write", "18, 300", "None"},
    {"gpio_pwm_tone_write", "18, 440", "None"},
    {"gpio_digital_write_byte", "255", "None"},
    {"gpio_set_gpio_clock", "4, 100000", "None"},
    {"gpio_set_pmw_clock", "32", "None"},
    {"gpio_set_pwm_range", "1024", "None"},
    {"gpio_set_pwm_mode", "0", "None"},
    {"gpio_get_alt", "17", "0"},
    {"gpio_set_pad_drive", "0, 7", "None"},
    {"gpio_wpi_pin_to_gpio", "0", "0"},
    {"gpio_phys_pin_to_gpio", "11", "0"},
    {"rgbmatrix_init", "32, 1", "0"},
    {"rgbmatrix_init_v2", "32, 1, 1, 'adafruit-hat'", "0"},
    {"rgbmatrix_terminate", "", "None"},
    {"rgbmatrix_fill_u8", "255, 128, 0", "None"},
    {"rgbmatrix_fill_f32", "1.0, 0.5, 0.0", "None"},
    {"rgbmatrix_get_num_pixels", "", "(0, 0)"},
    {"rgbmatrix_set_pixel_u8", "1, 2, 255, 128, 0", "None"},
    {"rgbmatrix_set_pixel_f32", "1, 2, 1.0, 0.5, 0.0", "None"},
    {"rgbmatrix_set_pwmbits", "11", "None"},
    {"rgbmatrix_get_pwmbits", "", "0"},
    {"rgbmatrix_set_luminance_correct", "1", "None"},
    {"rgbmatrix_get_luminance_correct", "", "0"},
};

TEST_F(PyLibRPiTest, EveryMethodGivesWhatTheBoardFunctionsLeaveAndLogsNothing)
{
    std::vector<std::string> swept;
    for (const Case& c : ON_THIS_PLATFORM)
        swept.push_back(c.method);
    std::vector<std::string> rows;
    for (const PyMethodDef* row = qoz::PyLibQozRPi::ROWS; row->ml_name; ++row)
        rows.push_back(row->ml_name);
    EXPECT_EQ(swept, rows);

    LogCapture log;
    for (const Case& c : ON_THIS_PLATFORM) {
        const std::string call = std::string("rpi.") + c.method + "(" + c.arguments + ")";
        EXPECT_EQ(outcome_of(call), c.outcome) << call;
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibRPiTest, ArgumentsAreParsedByTheirLettersBeforeAnythingRuns)
{
    const Case cases[] = {
        // Colours and PWM bits are ints ("i") handed on as bytes: any 32-bit int is taken,
        // past 32 bits the parser refuses.
        {"rgbmatrix_fill_u8", "300, -1, 2.9", "None"},
        {"rgbmatrix_fill_u8", "2**40, 0, 0",
         "OverflowError: signed integer is greater than maximum"},
        {"rgbmatrix_set_pixel_u8", "0, 0, 'red', 0, 0",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"rgbmatrix_set_pwmbits", "256", "None"},
        // The PWM range is unsigned ("I"), taken modulo 2^32.
        {"gpio_set_pwm_range", "-1", "None"},
        {"rgbmatrix_fill_f32", "1, 'g', 0", "TypeError: must be real number, not str"},
        {"rgbmatrix_init_v2", "32, 1, 1",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {"gpio_get_board_info", "1", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"rgbmatrix_get_pwmbits", "0", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"gpio_digital_read", "", "TypeError: function takes exactly 1 argument (0 given)"},
    };
    for (const Case& c : cases) {
        const std::string call = std::string("rpi.") + c.method + "(" + c.arguments + ")";
        EXPECT_EQ(outcome_of(call), c.outcome) << call;
    }
}

// Each result shape and each failing parse, 10,000 times: nothing is kept.
TEST_F(PyLibRPiTest, NoReferenceIsLeftBehind)
{
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (rpi.gpio_get_board_info,), (rpi.rgbmatrix_get_num_pixels,), (rpi.gpio_init, 1),\n"
        "    (rpi.gpio_digital_read, 3), (rpi.rgbmatrix_init_v2, 1, 2, 3, 'x'),\n"
        "    (rpi.rgbmatrix_fill_u8, 2**40, 0, 0), (rpi.rgbmatrix_init_v2, 1, 2, 3, b'x'),\n"
        "    (rpi.gpio_get_board_info, 1),\n")));
    const int block_growth = std::stoi(python_test::global_repr("block_growth"));
    const int none_growth = std::stoi(python_test::global_repr("none_growth"));
    EXPECT_LE(std::abs(block_growth), 8);
    EXPECT_LE(std::abs(none_growth), 2);
}

}  // namespace py_lib_rpi_test
