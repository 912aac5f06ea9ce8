// The script API's OpenVR functions, over the outside "OpenVR" plug-in: eye cameras whose
// projection and view come from the headset, two render targets handed to its compositor, and
// the tracked controllers. Everything answers 0 without the plug-in; functions that use a
// window answer 0 for an unknown one, without calling the plug-in.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

QOZ_API int qoz_openvr_is_initialized();
// The window is not used. The plug-in writes both sizes: 0 when one is null.
QOZ_API int qoz_openvr_get_recommended_render_target_size(int window_id, unsigned* width,
                                                          unsigned* height);
// Unknown render targets go to the plug-in as none.
QOZ_API int qoz_openvr_compose(int window_id, int left_render_target_id,
                               int right_render_target_id);
// 1 once the plug-in is there; the count goes through `count` when it is given.
QOZ_API int qoz_openvr_get_num_controllers(size_t* count);
QOZ_API int qoz_openvr_update_controllers_state();
// The plug-in writes both states: 0 when one is null.
QOZ_API int qoz_openvr_get_controller_button_state(size_t controller, int* first, int* second);
// 0 for an unknown object.
QOZ_API int qoz_openvr_draw_controllers(int window_id, int object_id);
// Places the object at the controller's pose, relative to the origin object's absolute
// transform when that object exists. 0 for an unknown object.
QOZ_API int qoz_openvr_update_controller_transform(int window_id, size_t controller,
                                                   int object_id, int origin_object_id);
// Sets both eye cameras' projection (from the left camera's near and far distances) and view
// from the headset; 1 when both cameras exist, else 0 with both unchanged.
QOZ_API int qoz_openvr_update_cameras(int window_id, int left_camera_id, int right_camera_id);
// The same with the origin object's absolute transform as tracking origin; an unknown origin
// object hands the plug-in none.
QOZ_API int qoz_openvr_update_cameras_v2(int window_id, int left_camera_id,
                                         int right_camera_id, int origin_object_id);
}
