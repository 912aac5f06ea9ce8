// Keyboard events through the platform's queue: each hands on the key's scancode as it came.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/platform_events.h"
#include "platform/platform_video.h"

namespace {

// Pushes made-up SDL key events and reads them back through the platform's queue, checking kind,
// scancode and order. Video has to be initialised first. Each case queues a press and a release,
// then expects exactly those two and an empty queue, so nothing is left over for the next case to
// read.
TEST(PlatformEvents, KeyEventsCarryTheirScancode)
{
    ASSERT_TRUE(platform::video_init()) << platform::last_error();
    const struct {
        const char* name;
        SDL_Scancode sdl;
        platform::Scancode scancode;
    } cases[] = {
        {"Escape", SDL_SCANCODE_ESCAPE, platform::SCANCODE_ESCAPE},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, platform::SCANCODE_KP_ENTER},
        {"Delete", SDL_SCANCODE_DELETE, platform::SCANCODE_DELETE},
        {"a key the layer does not name", SDL_SCANCODE_PRINTSCREEN,
         static_cast<platform::Scancode>(SDL_SCANCODE_PRINTSCREEN)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event sdl = {};
        sdl.type = SDL_KEYDOWN;
        sdl.key.state = SDL_PRESSED;
        sdl.key.keysym.scancode = c.sdl;
        // SDL copies the event into its queue, so the same variable can be altered and pushed
        // again as the release. A result of 1 means queued; 0 would mean filtered out.
        ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();
        sdl.type = SDL_KEYUP;
        sdl.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();

        platform::Event event;
        ASSERT_TRUE(platform::poll_event(&event));
        EXPECT_EQ(event.type, platform::EVENT_KEY_DOWN);
        EXPECT_EQ(event.scancode, c.scancode);
        ASSERT_TRUE(platform::poll_event(&event));
        EXPECT_EQ(event.type, platform::EVENT_KEY_UP);
        EXPECT_EQ(event.scancode, c.scancode);
        EXPECT_FALSE(platform::poll_event(&event));
    }
}

}  // namespace
