// The interface of the Logitech LED lighting plug-in ("LogitechLedSdk") for keyboards. The
// plug-in is not part of this system: these are its operations as the script API calls them,
// in slot order after those of vyk::Plugin. Colours and timings are the plug-in's units.
#pragma once

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

#define VYK_LOGITECH_LED_SDK_OPS(OP, SLOT)                                                      \
    OP(bool, set_target, (const char* target), (target), false)                                 \
    OP(bool, set_lighting, (int red, int green, int blue), (red, green, blue), false)           \
    OP(bool, set_key_lighting, (int key, int red, int green, int blue),                         \
       (key, red, green, blue), false)                                                          \
    OP(bool, set_pulse_lighting, (int a, int b, int c, int d, int e), (a, b, c, d, e), false)   \
    OP(bool, set_flash_lighting, (int a, int b, int c, int d, int e), (a, b, c, d, e), false)   \
    OP(bool, stop_effects, (), (), false)

class LogitechLedSdkInterface : public vyk::Plugin {
public:
    VYK_PLUGIN_INTERFACE_OPS(VYK_LOGITECH_LED_SDK_OPS)
};
