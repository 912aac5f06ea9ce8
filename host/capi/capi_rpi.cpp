// No Raspberry Pi board on this platform: fixed answers, nothing written.
#include "host/capi/capi_rpi.h"

// Answers the script API's pin and LED-matrix calls with a constant 0 and keeps no state, so the
// order of calls, such as init before write or terminate last, changes nothing. The parameters are
// unnamed because no body reads them. C linkage comes from the declarations in the included
// header: a definition whose parameter types differ from its declaration becomes a separate C++
// overload and leaves the exported name undefined.
QOZ_API int qoz_rpi_gpio_init(int) { return 0; }
QOZ_API int qoz_rpi_gpio_get_board_info(char*, char*, char*, int*) { return 0; }
QOZ_API int qoz_rpi_gpio_set_pin_mode(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_set_pull_up_down_control(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_set_pin_mode_alt(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_digital_write(int, int) { return 0; }
// The result is the one sign that no reading was made: a caller whose variable holds 7 gets 0 back
// and still finds 7 in it.
QOZ_API int qoz_rpi_gpio_digital_read(int, int*) { return 0; }
QOZ_API int qoz_rpi_gpio_analog_write(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_analog_read(int, int*) { return 0; }
QOZ_API int qoz_rpi_gpio_pwm_write(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_pwm_tone_write(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_digital_write_byte(int) { return 0; }
QOZ_API int qoz_rpi_gpio_set_gpio_clock(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_set_pmw_clock(int) { return 0; }
QOZ_API int qoz_rpi_gpio_set_pwm_range(unsigned int) { return 0; }
QOZ_API int qoz_rpi_gpio_set_pwm_mode(int) { return 0; }
QOZ_API int qoz_rpi_gpio_get_alt(int, int*) { return 0; }
QOZ_API int qoz_rpi_gpio_set_pad_drive(int, int) { return 0; }
QOZ_API int qoz_rpi_gpio_wpi_pin_to_gpio(int, int*) { return 0; }
QOZ_API int qoz_rpi_gpio_phys_pin_to_gpio(int, int*) { return 0; }

QOZ_API int qoz_rpi_rgbmatrix_init(int, int) { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_init_v2(int, int, int, const char*) { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_terminate() { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_fill_u8(unsigned char, unsigned char, unsigned char) { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_fill_f32(float, float, float) { return 0; }
// Callers that loop up to these counts must set them beforehand, as neither is written.
QOZ_API int qoz_rpi_rgbmatrix_get_num_pixels(int*, int*) { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_set_pixel_u8(int, int, unsigned char, unsigned char, unsigned char)
{
    return 0;
}
QOZ_API int qoz_rpi_rgbmatrix_set_pixel_f32(int, int, float, float, float) { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_set_pwmbits(unsigned char) { return 0; }
// Nothing set through qoz_rpi_rgbmatrix_set_pwmbits can be read back here.
QOZ_API int qoz_rpi_rgbmatrix_get_pwmbits(unsigned char*) { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_set_luminance_correct(int) { return 0; }
QOZ_API int qoz_rpi_rgbmatrix_get_luminance_correct(int*) { return 0; }
