// The script API's Raspberry Pi functions: the board's general-purpose pins (gpio_) and an RGB
// LED matrix driven from it (rgbmatrix_). This platform is no such board: every function keeps
// its signature for the scripts that call it, ignores its arguments, writes none of its outputs
// and answers 0.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Pins ----
QOZ_API int qoz_rpi_gpio_init(int mode);
// Three texts of 32 bytes each, then a number.
QOZ_API int qoz_rpi_gpio_get_board_info(char* text1, char* text2, char* text3, int* value);
QOZ_API int qoz_rpi_gpio_set_pin_mode(int pin, int mode);
QOZ_API int qoz_rpi_gpio_set_pull_up_down_control(int pin, int mode);
QOZ_API int qoz_rpi_gpio_set_pin_mode_alt(int pin, int mode);
QOZ_API int qoz_rpi_gpio_digital_write(int pin, int value);
QOZ_API int qoz_rpi_gpio_digital_read(int pin, int* value);
QOZ_API int qoz_rpi_gpio_analog_write(int pin, int value);
QOZ_API int qoz_rpi_gpio_analog_read(int pin, int* value);
QOZ_API int qoz_rpi_gpio_pwm_write(int pin, int value);
QOZ_API int qoz_rpi_gpio_pwm_tone_write(int pin, int frequency);
QOZ_API int qoz_rpi_gpio_digital_write_byte(int value);
QOZ_API int qoz_rpi_gpio_set_gpio_clock(int pin, int frequency);
QOZ_API int qoz_rpi_gpio_set_pmw_clock(int divisor);
QOZ_API int qoz_rpi_gpio_set_pwm_range(unsigned int range);
QOZ_API int qoz_rpi_gpio_set_pwm_mode(int mode);
QOZ_API int qoz_rpi_gpio_get_alt(int pin, int* mode);
QOZ_API int qoz_rpi_gpio_set_pad_drive(int group, int value);
QOZ_API int qoz_rpi_gpio_wpi_pin_to_gpio(int wiring_pin, int* gpio_pin);
QOZ_API int qoz_rpi_gpio_phys_pin_to_gpio(int physical_pin, int* gpio_pin);

// ---- The LED matrix ----
QOZ_API int qoz_rpi_rgbmatrix_init(int k1, int k2);
QOZ_API int qoz_rpi_rgbmatrix_init_v2(int k1, int k2, int k3, const char* text);
QOZ_API int qoz_rpi_rgbmatrix_terminate();
QOZ_API int qoz_rpi_rgbmatrix_fill_u8(unsigned char r, unsigned char g, unsigned char b);
QOZ_API int qoz_rpi_rgbmatrix_fill_f32(float r, float g, float b);
QOZ_API int qoz_rpi_rgbmatrix_get_num_pixels(int* count1, int* count2);
QOZ_API int qoz_rpi_rgbmatrix_set_pixel_u8(int x, int y, unsigned char r, unsigned char g,
                                           unsigned char b);
QOZ_API int qoz_rpi_rgbmatrix_set_pixel_f32(int x, int y, float r, float g, float b);
QOZ_API int qoz_rpi_rgbmatrix_set_pwmbits(unsigned char bits);
QOZ_API int qoz_rpi_rgbmatrix_get_pwmbits(unsigned char* bits);
QOZ_API int qoz_rpi_rgbmatrix_set_luminance_correct(int state);
QOZ_API int qoz_rpi_rgbmatrix_get_luminance_correct(int* state);

}  // extern "C"
