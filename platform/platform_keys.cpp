/*
 * Translates SDL scancodes into engine key codes, and those into engine virtual keys. A constant
 * table pairs the two numberings; key_code_from_scancode searches it, and
 * virtual_key_from_scancode passes the code it finds on to vyk::Keyboard. There is no state and no
 * set-up call, so the functions here can be used in any order. SDL scancodes name the position of
 * a key, not the letter printed on it: on an AZERTY keyboard the key marked A arrives as
 * SDL_SCANCODE_Q and becomes KEY_Q.
 */
#include "platform/platform_keys.h"

#include <SDL.h>

#include "core/foundation/key_code.h"
#include "core/foundation/keyboard.h"

namespace platform {

namespace {

// One pair of the table. Lookups compare the scancode alone, so the order of the rows does not
// affect the result as long as no scancode is listed twice.
struct ScancodeKey {
    SDL_Scancode scancode;
    // Must not be 0, because the lookup answers 0 for a key without a code.
    unsigned int code;
};

// Every key that has an engine code. Keys that the engine names but cannot index (Backspace,
// Delete) are listed too: their code is real, only the virtual key is missing.
constexpr ScancodeKey SCANCODE_KEYS[] = {
    {SDL_SCANCODE_ESCAPE, vyk::KEY_ESCAPE},
    {SDL_SCANCODE_1, vyk::KEY_1},
    {SDL_SCANCODE_2, vyk::KEY_2},
    {SDL_SCANCODE_3, vyk::KEY_3},
    {SDL_SCANCODE_4, vyk::KEY_4},
    {SDL_SCANCODE_5, vyk::KEY_5},
    {SDL_SCANCODE_6, vyk::KEY_6},
    {SDL_SCANCODE_7, vyk::KEY_7},
    {SDL_SCANCODE_8, vyk::KEY_8},
    {SDL_SCANCODE_9, vyk::KEY_9},
    {SDL_SCANCODE_0, vyk::KEY_0},
    {SDL_SCANCODE_MINUS, vyk::KEY_MINUS},
    {SDL_SCANCODE_EQUALS, vyk::KEY_EQUALS},
    {SDL_SCANCODE_BACKSPACE, vyk::KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, vyk::KEY_TAB},
    {SDL_SCANCODE_Q, vyk::KEY_Q},
    {SDL_SCANCODE_W, vyk::KEY_W},
    {SDL_SCANCODE_E, vyk::KEY_E},
    {SDL_SCANCODE_R, vyk::KEY_R},
    {SDL_SCANCODE_T, vyk::KEY_T},
    {SDL_SCANCODE_Y, vyk::KEY_Y},
    {SDL_SCANCODE_U, vyk::KEY_U},
    {SDL_SCANCODE_I, vyk::KEY_I},
    {SDL_SCANCODE_O, vyk::KEY_O},
    {SDL_SCANCODE_P, vyk::KEY_P},
    {SDL_SCANCODE_LEFTBRACKET, vyk::KEY_LEFT_BRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, vyk::KEY_RIGHT_BRACKET},
    {SDL_SCANCODE_RETURN, vyk::KEY_RETURN},
    {SDL_SCANCODE_A, vyk::KEY_A},
    {SDL_SCANCODE_S, vyk::KEY_S},
    {SDL_SCANCODE_D, vyk::KEY_D},
    {SDL_SCANCODE_F, vyk::KEY_F},
    {SDL_SCANCODE_G, vyk::KEY_G},
    {SDL_SCANCODE_H, vyk::KEY_H},
    {SDL_SCANCODE_J, vyk::KEY_J},
    {SDL_SCANCODE_K, vyk::KEY_K},
    {SDL_SCANCODE_L, vyk::KEY_L},
    {SDL_SCANCODE_BACKSLASH, vyk::KEY_BACKSLASH},
    {SDL_SCANCODE_Z, vyk::KEY_Z},
    {SDL_SCANCODE_X, vyk::KEY_X},
    {SDL_SCANCODE_C, vyk::KEY_C},
    {SDL_SCANCODE_V, vyk::KEY_V},
    {SDL_SCANCODE_B, vyk::KEY_B},
    {SDL_SCANCODE_N, vyk::KEY_N},
    {SDL_SCANCODE_M, vyk::KEY_M},
    {SDL_SCANCODE_COMMA, vyk::KEY_COMMA},
    {SDL_SCANCODE_PERIOD, vyk::KEY_PERIOD},
    {SDL_SCANCODE_SLASH, vyk::KEY_SLASH},
    {SDL_SCANCODE_KP_MULTIPLY, vyk::KEY_KP_MULTIPLY},
    {SDL_SCANCODE_SPACE, vyk::KEY_SPACE},
    {SDL_SCANCODE_CAPSLOCK, vyk::KEY_CAPS_LOCK},
    {SDL_SCANCODE_F1, vyk::KEY_F1},
    {SDL_SCANCODE_F2, vyk::KEY_F2},
    {SDL_SCANCODE_F3, vyk::KEY_F3},
    {SDL_SCANCODE_F4, vyk::KEY_F4},
    {SDL_SCANCODE_F5, vyk::KEY_F5},
    {SDL_SCANCODE_F6, vyk::KEY_F6},
    {SDL_SCANCODE_F7, vyk::KEY_F7},
    {SDL_SCANCODE_F8, vyk::KEY_F8},
    {SDL_SCANCODE_F9, vyk::KEY_F9},
    {SDL_SCANCODE_F10, vyk::KEY_F10},
    {SDL_SCANCODE_KP_7, vyk::KEY_KP_7},
    {SDL_SCANCODE_KP_8, vyk::KEY_KP_8},
    {SDL_SCANCODE_KP_9, vyk::KEY_KP_9},
    {SDL_SCANCODE_KP_MINUS, vyk::KEY_KP_MINUS},
    {SDL_SCANCODE_KP_4, vyk::KEY_KP_4},
    {SDL_SCANCODE_KP_5, vyk::KEY_KP_5},
    {SDL_SCANCODE_KP_6, vyk::KEY_KP_6},
    {SDL_SCANCODE_KP_PLUS, vyk::KEY_KP_PLUS},
    {SDL_SCANCODE_KP_1, vyk::KEY_KP_1},
    {SDL_SCANCODE_KP_2, vyk::KEY_KP_2},
    {SDL_SCANCODE_KP_3, vyk::KEY_KP_3},
    {SDL_SCANCODE_KP_0, vyk::KEY_KP_0},
    {SDL_SCANCODE_KP_PERIOD, vyk::KEY_KP_DECIMAL},
    {SDL_SCANCODE_F11, vyk::KEY_F11},
    {SDL_SCANCODE_F12, vyk::KEY_F12},
    {SDL_SCANCODE_F13, vyk::KEY_F13},
    {SDL_SCANCODE_F14, vyk::KEY_F14},
    {SDL_SCANCODE_F15, vyk::KEY_F15},
    {SDL_SCANCODE_KP_EQUALS, vyk::KEY_KP_EQUALS},
    {SDL_SCANCODE_KP_ENTER, vyk::KEY_KP_ENTER},
    {SDL_SCANCODE_KP_DIVIDE, vyk::KEY_KP_DIVIDE},
    {SDL_SCANCODE_HOME, vyk::KEY_HOME},
    {SDL_SCANCODE_UP, vyk::KEY_UP},
    {SDL_SCANCODE_PAGEUP, vyk::KEY_PAGE_UP},
    {SDL_SCANCODE_LEFT, vyk::KEY_LEFT},
    {SDL_SCANCODE_RIGHT, vyk::KEY_RIGHT},
    {SDL_SCANCODE_END, vyk::KEY_END},
    {SDL_SCANCODE_DOWN, vyk::KEY_DOWN},
    {SDL_SCANCODE_PAGEDOWN, vyk::KEY_PAGE_DOWN},
    {SDL_SCANCODE_DELETE, vyk::KEY_DELETE},
};

}  // namespace

// Takes any int: the scancode is compared with the rows and never used as an index, so unknown,
// negative or very large numbers simply match nothing. SDL_SCANCODE_A gives KEY_A, while
// SDL_SCANCODE_LSHIFT has no row and gives 0.
unsigned int key_code_from_scancode(int scancode)
{
    for (const ScancodeKey& key : SCANCODE_KEYS)
        if (key.scancode == scancode)
            return key.code;
    return 0;
}

// Needs two steps to succeed: the scancode must have an engine code, and that code must have a
// virtual key. Backspace passes the first and fails the second, so the answer is false although
// key_code_from_scancode knows the key.
bool virtual_key_from_scancode(int scancode, unsigned int* virtual_key)
{
    const unsigned int code = key_code_from_scancode(scancode);
    // The test for 0 comes first, so a key without a code never reaches the keyboard lookup and
    // *virtual_key is left as it was.
    return code != 0 && vyk::Keyboard::find_virtual_key(code, virtual_key);
}

}  // namespace platform
