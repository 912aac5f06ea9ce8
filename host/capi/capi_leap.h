// The script API's Leap Motion functions: hands, fingers and finger bones of the frame that
// the plug-in took at the last `qoz_leapmotion_update`, so a script updates once per frame and
// then asks. Without the plug-in the counts answer -1 and everything else 0, writing nothing.
// Hand and finger indices the plug-in refuses answer 0.
#pragma once

#include "host/base/export.h"

extern "C" {

QOZ_API int qoz_leapmotion_is_connected();
QOZ_API int qoz_leapmotion_update();
QOZ_API int qoz_leapmotion_get_num_devices();
// At most 127 characters into a buffer of 128; 0 for a null buffer.
QOZ_API int qoz_leapmotion_get_device_name(int device_index, char* name);
QOZ_API int qoz_leapmotion_get_num_hands();
// 0 for a hand index not below the hand count.
QOZ_API int qoz_leapmotion_get_num_fingers(int hand_index);
// Three floats each; 0 for a null array.
QOZ_API int qoz_leapmotion_get_hand_palm_position(int hand_index, float* position);
QOZ_API int qoz_leapmotion_get_hand_palm_normal(int hand_index, float* normal);
// Degrees; each angle written only through a pointer given.
QOZ_API int qoz_leapmotion_get_hand_palm_angles(int hand_index, float* pitch, float* yaw,
                                                float* roll);
// Three floats into each array given, whatever the plug-in answered: a bone it refuses
// (bone 4 and above, a missing hand or finger) writes 0, 0, 0.
QOZ_API int qoz_leapmotion_get_finger_bone_position(int hand_index, int finger_index,
                                                    int bone_index, float* start, float* end);
QOZ_API int qoz_leapmotion_get_finger_bone_direction(int hand_index, int finger_index,
                                                     int bone_index, float* direction);
}
