// The script API's video textures: one call opens a video file into a new texture of a window,
// which then stands for the stream: each grab decodes the next frame into it, and the getters
// and seekers find the stream through the texture's decoder mark. The decoding is the video
// plug-in's (the core's video slot). They run on the window's render thread.
//
// Every function answers 0 without the core or the plug-in. Window ids follow the system
// convention (0: the current window); a window or texture id that names nothing answers 0.
#pragma once

#include "host/base/export.h"

extern "C" {

// Starts the video plug-in; its answer.
QOZ_API int qoz_video_init();
// Starts the plug-in, files a texture node in the window and has the plug-in open the file
// into it: the scene directory goes in front of the name unless the absolute flag is set;
// mode 2 converts frames to BGR, every other mode to RGB (mode 1). On success the node is
// marked compiled and its id goes out through `texture_id` when that is not null. A failed
// open answers 0 and keeps its node in the window, not compiled, with its id not given out;
// the scene's clean-up takes it.
QOZ_API int qoz_video_stream_open(int window_id, int* texture_id, const char* filename,
                                  int absolute_path, int mode);
// The plug-in decodes the texture's next frame into it; its answer.
QOZ_API int qoz_video_stream_grab_frame(int window_id, int texture_id);
// The plug-in closes the texture's stream, and the texture loses its decoder mark; the texture
// stays in the scene. 1 once the texture is found.
QOZ_API int qoz_video_stream_close(int window_id, int texture_id);

// ---- Getters: 0 for a null out-pointer, checked first; 1 once the texture is found ----
QOZ_API int qoz_video_get_framerate(int window_id, int texture_id, double* fps);
// Whole seconds.
QOZ_API int qoz_video_get_duration(int window_id, int texture_id, int* duration);
// The time in milliseconds.
QOZ_API int qoz_video_convert_frame_time_to_frame_number(int window_id, int texture_id,
                                                         int time, int* frame);

// ---- Seekers: the plug-in's answers ----
QOZ_API int qoz_video_seek_frame(int window_id, int texture_id, int frame);
QOZ_API int qoz_video_seek_frame_time(int window_id, int texture_id, int time);

}  // extern "C"
