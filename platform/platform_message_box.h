// Modal message boxes on a display. Headless there is nobody to close one, so none is shown.
#pragma once

namespace platform {

// Shows the text and returns when the user has closed the box; false when no box was shown
// (headless, or the system refused it).
bool show_message_box(const char* title, const char* text);

}  // namespace platform
