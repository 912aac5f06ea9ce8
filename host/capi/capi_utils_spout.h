// The script API's Spout frame-sharing functions, over the outside "Spout" plug-in in the 3D
// core's slot: senders that share a window's texture or render target with other programs.
// Everything answers 0 without the core or the plug-in.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// A sender of the texture's size. The plug-in's sender id goes through `sender_id` when it is
// given; 1 when that id is 1 or more. 0 for a null name, an unknown window or texture.
QOZ_API int qoz_utils_spout_create_sender(int window_id, const char* sender_name,
                                          int texture_id, int* sender_id);
// The window is not used.
QOZ_API int qoz_utils_spout_kill_sender(int window_id, int sender_id);
QOZ_API int qoz_utils_spout_send_texture(int window_id, int sender_id, int texture_id);
// Sends the render target's first colour texture; the size is not used, the two last values
// go to the plug-in unchanged. 0 for an unknown window or render target.
QOZ_API int qoz_utils_spout_send_texture_rt(int window_id, int sender_id, int render_target_id,
                                            size_t unused, int a, int b);
QOZ_API int qoz_utils_spout_register_directshow_filter(bool on);
}
