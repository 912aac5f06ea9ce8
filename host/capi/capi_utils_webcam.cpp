// No webcam support on this platform: fixed answers, nothing written.
#include "host/capi/capi_utils_webcam.h"

// Gives every webcam call the same 0 and leaves the out-pointers alone, so a script that ignores
// the answer goes on with whatever its own variables held before; no call depends on another.
QOZ_API int qoz_utils_webcam_get_num(int, unsigned long*) { return 0; }
QOZ_API int qoz_utils_webcam_create(int, int*) { return 0; }
QOZ_API int qoz_utils_webcam_kill(int, int) { return 0; }
QOZ_API int qoz_utils_webcam_start(int, int, int) { return 0; }
QOZ_API int qoz_utils_webcam_stop(int, int) { return 0; }
QOZ_API int qoz_utils_webcam_grab_frame(int, int) { return 0; }
QOZ_API int qoz_utils_webcam_get_frame_size(int, int, int*, int*) { return 0; }
QOZ_API int qoz_utils_webcam_get_name(int, int, char*) { return 0; }
QOZ_API int qoz_utils_webcam_update_texture(int, int, int) { return 0; }
