/*
 * Translates the platform's scancodes into the engine's two key numberings through one constant
 * table. The first lookup scans the table for the engine key code; the second calls the first and
 * takes its result to the keyboard map for the virtual key. A new key therefore needs a row in the
 * table before either lookup can find it, and a pair in the keyboard map as well before the second
 * can. The table is fixed at compile time, so the code lookup depends on no start-up step.
 */
#include "core/base/scancode_keys.h"

#include "core/base/keyboard.h"

namespace vyk {

namespace {

// One row of the table. Rows are filled by position, so the order of the two fields must match the
// order within each pair below.
struct ScancodeKey {
    platform::Scancode scancode;
    KeyCode code;
};

// Every key that has an engine code. Keys that the engine names but cannot index (Backspace,
// Delete) are listed too: their code is real, only the virtual key is missing.
constexpr ScancodeKey SCANCODE_KEYS[] = {
    {platform::SCANCODE_ESCAPE, KEY_ESCAPE},
    {platform::SCANCODE_1, KEY_1},
    {platform::SCANCODE_2, KEY_2},
    {platform::SCANCODE_3, KEY_3},
    {platform::SCANCODE_4, KEY_4},
    {platform::SCANCODE_5, KEY_5},
    {platform::SCANCODE_6, KEY_6},
    {platform::SCANCODE_7, KEY_7},
    {platform::SCANCODE_8, KEY_8},
    {platform::SCANCODE_9, KEY_9},
    {platform::SCANCODE_0, KEY_0},
    {platform::SCANCODE_MINUS, KEY_MINUS},
    {platform::SCANCODE_EQUALS, KEY_EQUALS},
    {platform::SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {platform::SCANCODE_TAB, KEY_TAB},
    {platform::SCANCODE_Q, KEY_Q},
    {platform::SCANCODE_W, KEY_W},
    {platform::SCANCODE_E, KEY_E},
    {platform::SCANCODE_R, KEY_R},
    {platform::SCANCODE_T, KEY_T},
    {platform::SCANCODE_Y, KEY_Y},
    {platform::SCANCODE_U, KEY_U},
    {platform::SCANCODE_I, KEY_I},
    {platform::SCANCODE_O, KEY_O},
    {platform::SCANCODE_P, KEY_P},
    {platform::SCANCODE_LEFTBRACKET, KEY_LEFT_BRACKET},
    {platform::SCANCODE_RIGHTBRACKET, KEY_RIGHT_BRACKET},
    {platform::SCANCODE_RETURN, KEY_RETURN},
    {platform::SCANCODE_A, KEY_A},
    {platform::SCANCODE_S, KEY_S},
    {platform::SCANCODE_D, KEY_D},
    {platform::SCANCODE_F, KEY_F},
    {platform::SCANCODE_G, KEY_G},
    {platform::SCANCODE_H, KEY_H},
    {platform::SCANCODE_J, KEY_J},
    {platform::SCANCODE_K, KEY_K},
    {platform::SCANCODE_L, KEY_L},
    {platform::SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {platform::SCANCODE_Z, KEY_Z},
    {platform::SCANCODE_X, KEY_X},
    {platform::SCANCODE_C, KEY_C},
    {platform::SCANCODE_V, KEY_V},
    {platform::SCANCODE_B, KEY_B},
    {platform::SCANCODE_N, KEY_N},
    {platform::SCANCODE_M, KEY_M},
    {platform::SCANCODE_COMMA, KEY_COMMA},
    {platform::SCANCODE_PERIOD, KEY_PERIOD},
    {platform::SCANCODE_SLASH, KEY_SLASH},
    {platform::SCANCODE_KP_MULTIPLY, KEY_KP_MULTIPLY},
    {platform::SCANCODE_SPACE, KEY_SPACE},
    {platform::SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
    {platform::SCANCODE_F1, KEY_F1},
    {platform::SCANCODE_F2, KEY_F2},
    {platform::SCANCODE_F3, KEY_F3},
    {platform::SCANCODE_F4, KEY_F4},
    {platform::SCANCODE_F5, KEY_F5},
    {platform::SCANCODE_F6, KEY_F6},
    {platform::SCANCODE_F7, KEY_F7},
    {platform::SCANCODE_F8, KEY_F8},
    {platform::SCANCODE_F9, KEY_F9},
    {platform::SCANCODE_F10, KEY_F10},
    {platform::SCANCODE_KP_7, KEY_KP_7},
    {platform::SCANCODE_KP_8, KEY_KP_8},
    {platform::SCANCODE_KP_9, KEY_KP_9},
    {platform::SCANCODE_KP_MINUS, KEY_KP_MINUS},
    {platform::SCANCODE_KP_4, KEY_KP_4},
    {platform::SCANCODE_KP_5, KEY_KP_5},
    {platform::SCANCODE_KP_6, KEY_KP_6},
    {platform::SCANCODE_KP_PLUS, KEY_KP_PLUS},
    {platform::SCANCODE_KP_1, KEY_KP_1},
    {platform::SCANCODE_KP_2, KEY_KP_2},
    {platform::SCANCODE_KP_3, KEY_KP_3},
    {platform::SCANCODE_KP_0, KEY_KP_0},
    {platform::SCANCODE_KP_PERIOD, KEY_KP_DECIMAL},
    {platform::SCANCODE_F11, KEY_F11},
    {platform::SCANCODE_F12, KEY_F12},
    {platform::SCANCODE_F13, KEY_F13},
    {platform::SCANCODE_F14, KEY_F14},
    {platform::SCANCODE_F15, KEY_F15},
    {platform::SCANCODE_KP_EQUALS, KEY_KP_EQUALS},
    {platform::SCANCODE_KP_ENTER, KEY_KP_ENTER},
    {platform::SCANCODE_KP_DIVIDE, KEY_KP_DIVIDE},
    {platform::SCANCODE_HOME, KEY_HOME},
    {platform::SCANCODE_UP, KEY_UP},
    {platform::SCANCODE_PAGEUP, KEY_PAGE_UP},
    {platform::SCANCODE_LEFT, KEY_LEFT},
    {platform::SCANCODE_RIGHT, KEY_RIGHT},
    {platform::SCANCODE_END, KEY_END},
    {platform::SCANCODE_DOWN, KEY_DOWN},
    {platform::SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
    {platform::SCANCODE_DELETE, KEY_DELETE},
};

}  // namespace

// The scancodes name physical keys, so the keypad stays apart from the keys that share its
// functions: SCANCODE_KP_8 gives KEY_KP_8 and SCANCODE_UP gives KEY_UP.
unsigned int key_code_from_scancode(platform::Scancode scancode)
{
    // A linear scan whose first match wins, so the order of rows matters only if a scancode were
    // listed twice.
    for (const ScancodeKey& key : SCANCODE_KEYS)
        if (key.scancode == scancode)
            return key.code;
    // 0 doubles as the answer for "not listed", so no row may carry 0 as its code. A Shift key,
    // for example, has no row and ends here.
    return 0;
}

// Two steps, scancode to engine code and engine code to virtual key; either can fail, and the
// caller sees the same false for both.
bool virtual_key_from_scancode(platform::Scancode scancode, unsigned int* virtual_key)
{
    const unsigned int code = key_code_from_scancode(scancode);
    // The test for 0 comes first, so an unlisted key never reaches the keyboard map and
    // `virtual_key` is left as the caller had it.
    return code != 0 && Keyboard::find_virtual_key(code, virtual_key);
}

}  // namespace vyk
