// The script API's Logitech LED lighting functions, over the outside "LogitechLedSdk"
// plug-in. Each hands its arguments on unchanged and answers the plug-in's result as 1 or 0;
// 0 without the plug-in. Colours and timings are the plug-in's units.
#pragma once

#include "host/base/export.h"

extern "C" {

QOZ_API int qoz_logitech_led_sdk_set_target(const char* target);
QOZ_API int qoz_logitech_led_sdk_set_lighting(int red, int green, int blue);
QOZ_API int qoz_logitech_led_sdk_set_key_lighting(int key, int red, int green, int blue);
QOZ_API int qoz_logitech_led_sdk_set_pulse_lighting(int a, int b, int c, int d, int e);
QOZ_API int qoz_logitech_led_sdk_set_flash_lighting(int a, int b, int c, int d, int e);
QOZ_API int qoz_logitech_led_sdk_stop_effects();
}
