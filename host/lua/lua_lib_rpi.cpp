// The script library "rpi": its function rows, registered in every Lua state as the global
// table <prefix>rpi. Arguments are read as the operations' parameters say (bytes cut to their
// low 8 bits, the PWM range taken modulo 2^32); outputs start at 0 and are pushed whatever the
// operation answered.
#include "host/lua/lua_lib_rpi.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_rpi.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::TextOut;

namespace {

// Each text of the board information has a cleared buffer of its own.
using BoardText = TextOut<32>;

}  // namespace

const luaL_Reg LuaLibQozRPi::ROWS[] = {
    // ---- Pins ----
    {"gpio_analog_read", lua_fn<qoz_rpi_gpio_analog_read>},
    {"gpio_analog_write", lua_fn<qoz_rpi_gpio_analog_write>},
    {"gpio_digital_read", lua_fn<qoz_rpi_gpio_digital_read>},
    {"gpio_digital_write", lua_fn<qoz_rpi_gpio_digital_write>},
    {"gpio_digital_write_byte", lua_fn<qoz_rpi_gpio_digital_write_byte>},
    {"gpio_init", lua_fn<qoz_rpi_gpio_init>},
    {"gpio_get_alt", lua_fn<qoz_rpi_gpio_get_alt>},
    {"gpio_get_board_info",
     lua_fn<qoz_rpi_gpio_get_board_info, BoardText, BoardText, BoardText>},
    {"gpio_phys_pin_to_gpio", lua_fn<qoz_rpi_gpio_phys_pin_to_gpio>},
    {"gpio_pwm_tone_write", lua_fn<qoz_rpi_gpio_pwm_tone_write>},
    {"gpio_pwm_write", lua_fn<qoz_rpi_gpio_pwm_write>},
    {"gpio_set_gpio_clock", lua_fn<qoz_rpi_gpio_set_gpio_clock>},
    {"gpio_set_pin_mode", lua_fn<qoz_rpi_gpio_set_pin_mode>},
    {"gpio_set_pin_mode_alt", lua_fn<qoz_rpi_gpio_set_pin_mode_alt>},
    {"gpio_set_pad_drive", lua_fn<qoz_rpi_gpio_set_pad_drive>},
    {"gpio_set_pull_up_down_control", lua_fn<qoz_rpi_gpio_set_pull_up_down_control>},
    {"gpio_set_pmw_clock", lua_fn<qoz_rpi_gpio_set_pmw_clock>},
    {"gpio_set_pwm_mode", lua_fn<qoz_rpi_gpio_set_pwm_mode>},
    {"gpio_set_pwm_range", lua_fn<qoz_rpi_gpio_set_pwm_range>},
    {"gpio_wpi_pin_to_gpio", lua_fn<qoz_rpi_gpio_wpi_pin_to_gpio>},
    // ---- The LED matrix ----
    {"rgbmatrix_fill_u8", lua_fn<qoz_rpi_rgbmatrix_fill_u8>},
    {"rgbmatrix_fill_f32", lua_fn<qoz_rpi_rgbmatrix_fill_f32>},
    {"rgbmatrix_get_luminance_correct", lua_fn<qoz_rpi_rgbmatrix_get_luminance_correct>},
    {"rgbmatrix_get_num_pixels", lua_fn<qoz_rpi_rgbmatrix_get_num_pixels>},
    {"rgbmatrix_get_pwmbits", lua_fn<qoz_rpi_rgbmatrix_get_pwmbits>},
    {"rgbmatrix_init", lua_fn_result<qoz_rpi_rgbmatrix_init>},
    {"rgbmatrix_init_v2", lua_fn_result<qoz_rpi_rgbmatrix_init_v2>},
    {"rgbmatrix_set_luminance_correct", lua_fn<qoz_rpi_rgbmatrix_set_luminance_correct>},
    {"rgbmatrix_set_pixel_f32", lua_fn<qoz_rpi_rgbmatrix_set_pixel_f32>},
    {"rgbmatrix_set_pixel_u8", lua_fn<qoz_rpi_rgbmatrix_set_pixel_u8>},
    {"rgbmatrix_set_pwmbits", lua_fn<qoz_rpi_rgbmatrix_set_pwmbits>},
    {"rgbmatrix_terminate", lua_fn<qoz_rpi_rgbmatrix_terminate>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_rpi = {LuaLibQozRPi::ROWS, std::size(LuaLibQozRPi::ROWS) - 1};

}  // namespace qoz
