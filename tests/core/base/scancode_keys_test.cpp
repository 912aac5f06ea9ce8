// The platform's scancodes as the engine takes them: its key codes and, through the keyboard map,
// the virtual keys by which it keeps key states.
#include <gtest/gtest.h>

#include "core/base/scancode_keys.h"

namespace {

struct KeyCase {
    const char* name;
    platform::Scancode scancode;
    unsigned int key_code;
    // When this is false the virtual_key column goes unused, because the test then expects the
    // output to stay as it was.
    bool has_virtual_key;
    unsigned int virtual_key;
};

// Made by a cast from a number, so that the table can hold a code for which the engine has neither
// a key code nor a virtual key.
const platform::Scancode PRINT_SCREEN = static_cast<platform::Scancode>(70);

const KeyCase KEY_CASES[] = {
    {"Escape", platform::SCANCODE_ESCAPE, 1, true, 53},
    {"A", platform::SCANCODE_A, 30, true, 0},
    {"Up (extended)", platform::SCANCODE_UP, 200, true, 126},
    {"keypad Enter (extended)", platform::SCANCODE_KP_ENTER, 156, true, 76},
    {"F13", platform::SCANCODE_F13, 100, true, 105},
    {"Backspace: a code without a virtual key", platform::SCANCODE_BACKSPACE, 14, false, 0},
    {"Delete (extended) without a virtual key", platform::SCANCODE_DELETE, 211, false, 0},
    {"a key the engine does not name", PRINT_SCREEN, 0, false, 0},
    {"no key", platform::SCANCODE_UNKNOWN, 0, false, 0},
};

TEST(ScancodeKeys, ScancodesMapToSetOneCodesAndThroughTheKeyboardMapToVirtualKeys)
{
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vyk::key_code_from_scancode(c.scancode), c.key_code);
        // 999 is none of the table's virtual keys. A start of 0 would not do: A's virtual key is
        // 0, so a lookup that wrote nothing would look the same.
        unsigned int vk = 999;
        EXPECT_EQ(vyk::virtual_key_from_scancode(c.scancode, &vk), c.has_virtual_key);
        EXPECT_EQ(vk, c.has_virtual_key ? c.virtual_key : 999u);
    }
}

}  // namespace
