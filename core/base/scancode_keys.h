// The engine's keys of the platform's scancodes.
#pragma once

#include "platform/platform_keys.h"

namespace vyk {

// The engine key code of a scancode: the PC (set 1) scan code, with 128 added for the keys that
// the PC keyboard sends behind the extension prefix; 0 for a key without one.
unsigned int key_code_from_scancode(platform::Scancode scancode);

// The macOS virtual key by which the engine keeps key states, found through the keyboard map;
// false for a key without a pair there.
bool virtual_key_from_scancode(platform::Scancode scancode, unsigned int* virtual_key);

}  // namespace vyk
