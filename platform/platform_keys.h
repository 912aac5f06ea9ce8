// The keys of the platform's keyboard events, by the platform's own numbers: the USB HID usage of
// each key, as SDL's scancodes give them. The engine maps them to its own key codes.
#pragma once

namespace platform {

// A key that the layer does not name keeps its number in an event all the same.
enum Scancode : int {
    SCANCODE_UNKNOWN = 0,
#define PLATFORM_SCANCODE(name, usage) SCANCODE_##name = usage,
#include "platform/platform_scancodes.def"
#undef PLATFORM_SCANCODE
};

}  // namespace platform
