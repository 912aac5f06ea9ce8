// Keys of the platform's keyboard events as the engine names them.
#pragma once

namespace platform {

// The engine key code of an SDL scancode: the PC (set 1) scan code, with 128 added for the keys
// that the PC keyboard sends behind the extension prefix; 0 for a key without one.
unsigned int key_code_from_scancode(int scancode);

// The macOS virtual key by which the engine keeps key states, found through the foundation's
// keyboard map; false for a key without a pair there.
bool virtual_key_from_scancode(int scancode, unsigned int* virtual_key);

}  // namespace platform
