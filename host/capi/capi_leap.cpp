// The Leap Motion functions over the plug-in in the kernel's Leap Motion slot.
#include "host/capi/capi_leap.h"

#include "core/base/vec4.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_text_out.h"
#include "host/plugin_api/leap_motion_interface.h"

namespace {

namespace capi = qoz::capi;

// Keeps "no plug-in" apart from a plug-in that counts 0: a script can tell the two by the sign,
// and a loop from 0 up to the count makes no pass on either.
const int NO_PLUGIN_COUNT = -1;

// Looks the plug-in up again on every call and keeps no pointer to it, so a load or unload between
// two calls is seen by the next one. `absent` also sets the result type, so the ints passed below
// make the answers ints.
template <class Answer, class Call>
Answer with_leap(Answer absent, Call call)
{
    return capi::with_plugin(capi::leap_motion_plugin(), absent, call);
}
}  // namespace

QOZ_API int qoz_leapmotion_is_connected()
{
    return with_leap(0, [](LeapMotionInterface& leap) { return leap.is_connected() ? 1 : 0; });
}

QOZ_API int qoz_leapmotion_update()
{
    return with_leap(0, [](LeapMotionInterface& leap) { return leap.update() ? 1 : 0; });
}

QOZ_API int qoz_leapmotion_get_num_devices()
{
    return with_leap(NO_PLUGIN_COUNT, [](LeapMotionInterface& leap) { return leap.get_num_devices(); });
}

QOZ_API int qoz_leapmotion_get_device_name(int device_index, char* name)
{
    if (!name)
        return 0;
    return with_leap(0, [=](LeapMotionInterface& leap) {
        // The plug-in writes into a buffer of ours: its text need not end within the 128 bytes
        // the caller has, and the caller's copy must.
        char written[capi::TEXT_OUT_SIZE + 1] = {};
        // On a refusal the caller's buffer stays as it was, since the copy comes only after this
        // test.
        if (!leap.get_device_name(device_index, written))
            return 0;
        capi::copy_text_out(name, written);
        return 1;
    });
}

QOZ_API int qoz_leapmotion_get_num_hands()
{
    return with_leap(NO_PLUGIN_COUNT, [](LeapMotionInterface& leap) { return leap.get_num_hands(); });
}

QOZ_API int qoz_leapmotion_get_num_fingers(int hand_index)
{
    return with_leap(NO_PLUGIN_COUNT, [=](LeapMotionInterface& leap) {
        return leap.get_num_fingers(hand_index);
    });
}

// The array goes straight to the plug-in, so it must have room for three floats. No zeros are put
// in first, unlike the bone functions: after a 0 the contents are not to be relied on.
QOZ_API int qoz_leapmotion_get_hand_palm_position(int hand_index, float* position)
{
    if (!position)
        return 0;
    return with_leap(0, [=](LeapMotionInterface& leap) {
        return leap.get_hand_palm_position(hand_index, position) ? 1 : 0;
    });
}

QOZ_API int qoz_leapmotion_get_hand_palm_normal(int hand_index, float* normal)
{
    if (!normal)
        return 0;
    return with_leap(0, [=](LeapMotionInterface& leap) {
        return leap.get_hand_palm_normal(hand_index, normal) ? 1 : 0;
    });
}

// A null angle is no refusal here, unlike a null palm array: the pointers go on as given, and
// leaving out the null ones rests with the plug-in.
QOZ_API int qoz_leapmotion_get_hand_palm_angles(int hand_index, float* pitch, float* yaw,
                                                float* roll)
{
    return with_leap(0, [=](LeapMotionInterface& leap) {
        return leap.get_hand_palm_angles(hand_index, pitch, yaw, roll) ? 1 : 0;
    });
}

QOZ_API int qoz_leapmotion_get_finger_bone_position(int hand_index, int finger_index,
                                                    int bone_index, float* start, float* end)
{
    return with_leap(0, [=](LeapMotionInterface& leap) {
        // Both joints start at the origin, so a bone the plug-in leaves alone comes out as 0, 0,
        // 0. The w of 1 is never handed out. Only the return value tells a refused bone from a
        // joint really at the origin.
        vyk::vec4 previous_joint(0.0f, 0.0f, 0.0f, 1.0f);
        vyk::vec4 next_joint(0.0f, 0.0f, 0.0f, 1.0f);
        const bool found = leap.get_finger_bone_position(hand_index, finger_index, bone_index,
                                                         previous_joint, next_joint);
        // The plug-in writes the joints it accepts; the caller gets x, y, z either way.
        capi::put_xyz(previous_joint, start);
        capi::put_xyz(next_joint, end);
        return found ? 1 : 0;
    });
}

QOZ_API int qoz_leapmotion_get_finger_bone_direction(int hand_index, int finger_index,
                                                     int bone_index, float* direction)
{
    return with_leap(0, [=](LeapMotionInterface& leap) {
        vyk::vec4 bone_direction(0.0f, 0.0f, 0.0f, 1.0f);
        const bool found =
            leap.get_finger_bone_direction(hand_index, finger_index, bone_index, bone_direction);
        // A null `direction` is skipped and the answer still given, so a script can ask just
        // whether the bone is there.
        capi::put_xyz(bone_direction, direction);
        return found ? 1 : 0;
    });
}
