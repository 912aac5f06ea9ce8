// The script API's webcam functions. This platform has no webcam support: every function keeps
// its signature for the scripts that call it, writes nothing and answers 0.
#pragma once

#include "host/base/export.h"

extern "C" {

QOZ_API int qoz_utils_webcam_get_num(int window_id, unsigned long* count);
QOZ_API int qoz_utils_webcam_create(int window_id, int* webcam_id);
QOZ_API int qoz_utils_webcam_kill(int window_id, int webcam_id);
QOZ_API int qoz_utils_webcam_start(int window_id, int webcam_id, int start_param);
QOZ_API int qoz_utils_webcam_stop(int window_id, int webcam_id);
QOZ_API int qoz_utils_webcam_grab_frame(int window_id, int webcam_id);
QOZ_API int qoz_utils_webcam_get_frame_size(int window_id, int webcam_id, int* width,
                                            int* height);
QOZ_API int qoz_utils_webcam_get_name(int window_id, int webcam_id, char* name);
QOZ_API int qoz_utils_webcam_update_texture(int window_id, int webcam_id, int texture_id);

}  // extern "C"
