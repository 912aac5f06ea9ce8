// The Raspberry Pi library in a script state on a platform that is no such board: every row
// is callable with any arguments, readers push their cleared outputs, the initialisers 0, the
// writers nothing, and nothing is logged.
#include "host/lua/lua_lib_rpi.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "host/capi/capi_rpi.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace lua_lib_rpi_test {

namespace {

using luatest::Pushes;

// The operations' parameter types decide how the rows read their arguments: colour bytes cut
// to 8 bits (300 hands on 44, -1 255), floats rounded to single precision, the PWM range
// taken modulo 2^32 (-1 hands on 4294967295).
using Byte = unsigned char;
static_assert(std::is_same_v<decltype(&qoz_rpi_rgbmatrix_fill_u8), int (*)(Byte, Byte, Byte)>);
static_assert(std::is_same_v<decltype(&qoz_rpi_rgbmatrix_set_pixel_u8),
                             int (*)(int, int, Byte, Byte, Byte)>);
static_assert(std::is_same_v<decltype(&qoz_rpi_rgbmatrix_set_pwmbits), int (*)(Byte)>);
static_assert(std::is_same_v<decltype(&qoz_rpi_rgbmatrix_get_pwmbits), int (*)(Byte*)>);
static_assert(
    std::is_same_v<decltype(&qoz_rpi_rgbmatrix_fill_f32), int (*)(float, float, float)>);
static_assert(std::is_same_v<decltype(&qoz_rpi_gpio_set_pwm_range), int (*)(unsigned int)>);

using LuaLibRPi = luatest::LuaPluginLibTest;

struct AbsentCase {
    const char* row;
    const char* arguments;  // a typical argument list
    Pushes pushed;
};
const Pushes NOTHING = {};
const Pushes ZERO = {"#0"};
const std::vector<AbsentCase> ON_THIS_PLATFORM = {
    {"gpio_analog_read", "4", ZERO},
    {"gpio_analog_write", "4, 512", NOTHING},
    {"gpio_digital_read", "17", ZERO},
    {"gpio_digital_write", "17, 1", NOTHING},
    {"gpio_digital_write_byte", "255", NOTHING},
    {"gpio_init", "1", NOTHING},
    {"gpio_get_alt", "17", ZERO},
    {"gpio_get_board_info", "", {"", "", "", "#0"}},
    {"gpio_phys_pin_to_gpio", "11", ZERO},
    {"gpio_pwm_tone_write", "18, 440", NOTHING},
    {"gpio_pwm_write", "18, 512", NOTHING},
    {"gpio_set_gpio_clock", "4, 1000000", NOTHING},
    {"gpio_set_pin_mode", "17, 1", NOTHING},
    {"gpio_set_pin_mode_alt", "18, 2", NOTHING},
    {"gpio_set_pad_drive", "0, 7", NOTHING},
    {"gpio_set_pull_up_down_control", "17, 2", NOTHING},
    {"gpio_set_pmw_clock", "192", NOTHING},
    {"gpio_set_pwm_mode", "0", NOTHING},
    {"gpio_set_pwm_range", "1024", NOTHING},
    {"gpio_wpi_pin_to_gpio", "0", ZERO},
    {"rgbmatrix_fill_u8", "300, -1, 2.9", NOTHING},
    {"rgbmatrix_fill_f32", "1, 0.5, 0.1", NOTHING},
    {"rgbmatrix_get_luminance_correct", "", ZERO},
    {"rgbmatrix_get_num_pixels", "", {"#0", "#0"}},
    {"rgbmatrix_get_pwmbits", "", ZERO},
    {"rgbmatrix_init", "32, 1", ZERO},
    {"rgbmatrix_init_v2", "32, 2, 1, 'adafruit-hat'", ZERO},
    {"rgbmatrix_set_luminance_correct", "1", NOTHING},
    {"rgbmatrix_set_pixel_f32", "3, 4, 1, 0.5, 0.25", NOTHING},
    {"rgbmatrix_set_pixel_u8", "3, 4, 255, 128, 0", NOTHING},
    {"rgbmatrix_set_pwmbits", "11", NOTHING},
    {"rgbmatrix_terminate", "", NOTHING},
};

}  // namespace

TEST_F(LuaLibRPi, EveryRowAnswersAsABoardThatIsNotThereAndLogsNothing)
{
    std::set<std::string> rows;
    for (size_t i = 0; i < qoz::lua_lib_rpi.count; ++i)
        rows.insert(qoz::lua_lib_rpi.rows[i].name);
    std::set<std::string> swept;
    for (const AbsentCase& c : ON_THIS_PLATFORM)
        swept.insert(c.row);
    EXPECT_EQ(swept, rows);
    EXPECT_EQ(ON_THIS_PLATFORM.size(), qoz::lua_lib_rpi.count);

    LogCapture log;
    log.clear();
    for (const AbsentCase& c : ON_THIS_PLATFORM) {
        const std::string call = std::string("kq_rpi.") + c.row;
        EXPECT_EQ(pushes_of(call + "()"), c.pushed) << call << "()";
        EXPECT_EQ(pushes_of(call + "(" + c.arguments + ")"), c.pushed) << c.arguments;
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // Readers push Lua numbers as the other libraries do, not integers.
    EXPECT_TRUE(lua_runs(state, "assert(math.type(kq_rpi.gpio_digital_read(1)) == 'float')"));
}

// Nil, numbers at the ends of the 32-bit ranges and texts that hold numbers are read as their
// kind's nothing, wrap or convert; none is an error.
TEST_F(LuaLibRPi, ArgumentsAtTheEdgesOfWhatIsReadAreHarmless)
{
    const char* odd_arguments[] = {
        "nil, nil, nil, nil, nil",
        "-(2^31), 2^32 - 1, -1, 2^31, 2^32 - 0.5",
        "'300', '-1', '2.9', ' 0x10 ', '1e2'",
    };
    for (const AbsentCase& c : ON_THIS_PLATFORM) {
        for (const char* arguments : odd_arguments) {
            const std::string call = std::string("kq_rpi.") + c.row + "(" + arguments + ")";
            EXPECT_EQ(pushes_of(call), c.pushed) << call;
        }
    }
}

}  // namespace lua_lib_rpi_test
