#include "plugins/python27/py_lib_rpi.h"

#include "host/capi/capi_rpi.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::TextOut;

namespace {

// Each text of the board information has a cleared buffer of its own.
using BoardText = TextOut<32>;

}  // namespace

// Colours and the PWM bits come as ints and reach the board as their low 8 bits.
PyMethodDef PyLibQozRPi::ROWS[] = {
    {"gpio_init", py_fn<qoz_rpi_gpio_init>, METH_VARARGS, ""},
    {"gpio_get_board_info", py_fn<qoz_rpi_gpio_get_board_info, BoardText, BoardText, BoardText>,
     METH_VARARGS, ""},
    {"gpio_set_pin_mode", py_fn<qoz_rpi_gpio_set_pin_mode>, METH_VARARGS, ""},
    {"gpio_set_pull_up_down_control", py_fn<qoz_rpi_gpio_set_pull_up_down_control>,
     METH_VARARGS, ""},
    {"gpio_set_pin_mode_alt", py_fn<qoz_rpi_gpio_set_pin_mode_alt>, METH_VARARGS, ""},
    {"gpio_digital_write", py_fn<qoz_rpi_gpio_digital_write>, METH_VARARGS, ""},
    {"gpio_digital_read", py_fn<qoz_rpi_gpio_digital_read>, METH_VARARGS, ""},
    {"gpio_analog_write", py_fn<qoz_rpi_gpio_analog_write>, METH_VARARGS, ""},
    {"gpio_analog_read", py_fn<qoz_rpi_gpio_analog_read>, METH_VARARGS, ""},
    {"gpio_pwm_write", py_fn<qoz_rpi_gpio_pwm_write>, METH_VARARGS, ""},
    {"gpio_pwm_tone_write", py_fn<qoz_rpi_gpio_pwm_tone_write>, METH_VARARGS, ""},
    {"gpio_digital_write_byte", py_fn<qoz_rpi_gpio_digital_write_byte>, METH_VARARGS, ""},
    {"gpio_set_gpio_clock", py_fn<qoz_rpi_gpio_set_gpio_clock>, METH_VARARGS, ""},
    {"gpio_set_pmw_clock", py_fn<qoz_rpi_gpio_set_pmw_clock>, METH_VARARGS, ""},
    {"gpio_set_pwm_range", py_fn<qoz_rpi_gpio_set_pwm_range>, METH_VARARGS, ""},
    {"gpio_set_pwm_mode", py_fn<qoz_rpi_gpio_set_pwm_mode>, METH_VARARGS, ""},
    {"gpio_get_alt", py_fn<qoz_rpi_gpio_get_alt>, METH_VARARGS, ""},
    {"gpio_set_pad_drive", py_fn<qoz_rpi_gpio_set_pad_drive>, METH_VARARGS, ""},
    {"gpio_wpi_pin_to_gpio", py_fn<qoz_rpi_gpio_wpi_pin_to_gpio>, METH_VARARGS, ""},
    {"gpio_phys_pin_to_gpio", py_fn<qoz_rpi_gpio_phys_pin_to_gpio>, METH_VARARGS, ""},
    {"rgbmatrix_init", py_fn_result<qoz_rpi_rgbmatrix_init>, METH_VARARGS, ""},
    {"rgbmatrix_init_v2", py_fn_result<qoz_rpi_rgbmatrix_init_v2>, METH_VARARGS, ""},
    {"rgbmatrix_terminate", py_fn<qoz_rpi_rgbmatrix_terminate>, METH_VARARGS, ""},
    {"rgbmatrix_fill_u8", py_fn<qoz_rpi_rgbmatrix_fill_u8>, METH_VARARGS, ""},
    {"rgbmatrix_fill_f32", py_fn<qoz_rpi_rgbmatrix_fill_f32>, METH_VARARGS, ""},
    {"rgbmatrix_get_num_pixels", py_fn<qoz_rpi_rgbmatrix_get_num_pixels>, METH_VARARGS, ""},
    {"rgbmatrix_set_pixel_u8", py_fn<qoz_rpi_rgbmatrix_set_pixel_u8>, METH_VARARGS, ""},
    {"rgbmatrix_set_pixel_f32", py_fn<qoz_rpi_rgbmatrix_set_pixel_f32>, METH_VARARGS, ""},
    {"rgbmatrix_set_pwmbits", py_fn<qoz_rpi_rgbmatrix_set_pwmbits>, METH_VARARGS, ""},
    {"rgbmatrix_get_pwmbits", py_fn<qoz_rpi_rgbmatrix_get_pwmbits>, METH_VARARGS, ""},
    {"rgbmatrix_set_luminance_correct", py_fn<qoz_rpi_rgbmatrix_set_luminance_correct>,
     METH_VARARGS, ""},
    {"rgbmatrix_get_luminance_correct", py_fn<qoz_rpi_rgbmatrix_get_luminance_correct>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
