// The script API's Asus Aura lighting functions, over the outside "AsusAuraSdk" plug-in: light
// controllers of the mainboard and of the graphics cards, each with its LEDs. Everything
// answers 0 without the plug-in. The setters answer 1 once they reached it, whatever it did.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// 0 for a null count.
QOZ_API int qoz_asus_aura_get_num_mb_light_ctrl(size_t* count);
QOZ_API int qoz_asus_aura_get_mb_light_ctrl_num_leds(size_t controller, size_t* count);
QOZ_API int qoz_asus_aura_set_mb_mode(size_t controller, int mode);
// Three bytes red, green, blue; 0 for a null array, which reaches no plug-in.
QOZ_API int qoz_asus_aura_set_mb_led_color(size_t controller, size_t led,
                                           const unsigned char* rgb);

QOZ_API int qoz_asus_aura_get_num_gpu_light_ctrl(size_t* count);
QOZ_API int qoz_asus_aura_get_gpu_light_ctrl_num_leds(size_t controller, size_t* count);
QOZ_API int qoz_asus_aura_set_gpu_mode(size_t controller, int mode);
QOZ_API int qoz_asus_aura_set_gpu_led_color(size_t controller, size_t led,
                                            const unsigned char* rgb);
}
