/*
 * Shows a modal SDL box, calling video_init before video_is_headless because that call settles
 * whether there is a display.
 */
#include "platform/platform_message_box.h"

#include <SDL.h>

#include "platform/platform_video.h"

namespace platform {

bool show_message_box(const char* title, const char* text)
{
    if (!text || !video_init() || video_is_headless())
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title ? title : "", text,
                                    nullptr) == 0;
}

}  // namespace platform
