// The interface of the Asus Aura lighting plug-in ("AsusAuraSdk") for the LEDs of mainboards
// and graphics cards. The plug-in is not part of this system: these are its operations as the
// script API calls them, in slot order after those of vyk::Plugin.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

// One LED colour, handed to the plug-in by pointer.
struct AsusAuraColor {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
};

#define VYK_ASUS_AURA_SDK_OPS(OP, SLOT)                                                         \
    OP(size_t, get_num_mb_light_ctrl, (), (), 0)                                                \
    OP(size_t, get_mb_light_ctrl_num_leds, (size_t controller), (controller), 0)                \
    OP(bool, set_mb_mode, (size_t controller, int mode), (controller, mode), false)             \
    OP(bool, set_mb_led_color, (size_t controller, size_t led, const AsusAuraColor* color),     \
       (controller, led, color), false)                                                         \
    OP(size_t, get_num_gpu_light_ctrl, (), (), 0)                                               \
    OP(size_t, get_gpu_light_ctrl_num_leds, (size_t controller), (controller), 0)               \
    OP(bool, set_gpu_mode, (size_t controller, int mode), (controller, mode), false)            \
    OP(bool, set_gpu_led_color, (size_t controller, size_t led, const AsusAuraColor* color),    \
       (controller, led, color), false)

class AsusAuraSdkInterface : public vyk::Plugin {
public:
    VYK_PLUGIN_INTERFACE_OPS(VYK_ASUS_AURA_SDK_OPS)
};
