// The script API's skybox functions: a skybox made from six image files as one cube map, and
// the size of the quad it is drawn on.
#pragma once

#include "host/base/export.h"

extern "C" {

// Six names in the order +X, -X, +Y, -Y, +Z, -Z; relative names follow the scene's directory
// directly, with no separator added. The pixel format is the cube map's on the GPU. A null
// array, a null or empty name, no core, no window or a window without renderer answer 0
// before anything is made. Faces that cannot be loaded answer 0 and write -1 through the id
// pointer when it is not null; the skybox is taken out again.
QOZ_API int qoz_skybox_create(int window_id, int* skybox_id, const char** face_files,
                              bool is_absolute_path, int pixel_format);
// Works in the current window: the window id is not read. 2 x 2 spans the whole view.
QOZ_API int qoz_skybox_resize(int window_id, int skybox_id, float width, float height);

}  // extern "C"
