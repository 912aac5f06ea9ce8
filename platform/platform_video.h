// Start-up of the platform's video layer: a real display when there is one,
// SDL's offscreen driver (EGL on Mesa) when there is none.
#pragma once

namespace platform {

// Initialises video once per process; later calls answer the first result. The thread of the
// first call becomes the video thread.
bool video_init();
// True once video_init succeeded.
bool video_is_initialised();
// True on the thread that initialised video.
bool on_video_thread();
// True when the layer runs without a display.
bool video_is_headless();
// Name of the video driver in use ("offscreen", "x11", "wayland"), empty before video_init.
const char* video_driver_name();
// The size of the main screen; 0 x 0 (and false) before video_init or without a screen.
bool screen_size(int* width, int* height);
// The last error text of the layer on the calling thread.
const char* last_error();
void video_quit();

}  // namespace platform
