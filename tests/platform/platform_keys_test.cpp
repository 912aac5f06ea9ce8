// Keys of the platform's events: SDL scancodes to engine key codes and the virtual keys by
// which the engine keeps key states, also through the event queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/platform_events.h"
#include "platform/platform_keys.h"
#include "platform/platform_video.h"

namespace {

// One table drives both tests below: the first passes each scancode straight to the mapping
// functions, the second pushes the same key through SDL's event queue and polls it back as a
// platform event. The virtual_key field counts only where has_virtual_key is true. The flag is
// needed because 0 is a real virtual key, the one of A, so zero cannot stand for "none". A key the
// engine does not name has key code 0.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    unsigned int key_code;
    bool has_virtual_key;
    unsigned int virtual_key;
};

const KeyCase KEY_CASES[] = {
    {"Escape", SDL_SCANCODE_ESCAPE, 1, true, 53},
    {"A", SDL_SCANCODE_A, 30, true, 0},
    {"Up (extended)", SDL_SCANCODE_UP, 200, true, 126},
    {"keypad Enter (extended)", SDL_SCANCODE_KP_ENTER, 156, true, 76},
    {"Backspace: a code without a virtual key", SDL_SCANCODE_BACKSPACE, 14, false, 0},
    {"Delete (extended) without a virtual key", SDL_SCANCODE_DELETE, 211, false, 0},
    {"a key the engine does not name", SDL_SCANCODE_PRINTSCREEN, 0, false, 0},
};

TEST(PlatformKeys, ScancodesMapToSetOneCodesAndThroughTheKeyboardMapToVirtualKeys)
{
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::key_code_from_scancode(c.scancode), c.key_code);
        // No row expects 999, so the last check shows that a failed lookup leaves the output
        // alone, and that the 0 for A was really written.
        unsigned int vk = 999;
        EXPECT_EQ(platform::virtual_key_from_scancode(c.scancode, &vk), c.has_virtual_key);
        EXPECT_EQ(vk, c.has_virtual_key ? c.virtual_key : 999u);
    }
}

TEST(PlatformKeys, KeyEventsCarryTheirVirtualKey)
{
    ASSERT_TRUE(platform::video_init()) << platform::last_error();
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        SDL_Event sdl = {};
        sdl.type = SDL_KEYDOWN;
        sdl.key.state = SDL_PRESSED;
        sdl.key.keysym.scancode = c.scancode;
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative value on error. It copies the event, so the same struct can be changed into the
        // release below.
        ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();
        sdl.type = SDL_KEYUP;
        sdl.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();

        platform::Event event;
        ASSERT_TRUE(platform::poll_event(&event));
        EXPECT_EQ(event.type, platform::EVENT_KEY_DOWN);
        EXPECT_EQ(event.key_code, c.key_code);
        EXPECT_EQ(event.has_virtual_key, c.has_virtual_key);
        if (c.has_virtual_key) {
            EXPECT_EQ(event.virtual_key, c.virtual_key);
        }
        ASSERT_TRUE(platform::poll_event(&event));
        EXPECT_EQ(event.type, platform::EVENT_KEY_UP);
        EXPECT_EQ(event.key_code, c.key_code);
        // Two pushes must give exactly two events. One left over would be taken by the next row's
        // first poll and fail the wrong key.
        EXPECT_FALSE(platform::poll_event(&event));
    }
}

}  // namespace
