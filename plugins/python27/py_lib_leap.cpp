#include "plugins/python27/py_lib_leap.h"

#include "host/capi/capi_leap.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::FloatsOut;
using binding::In;
using binding::TextOut;

namespace {

using VectorOut = FloatsOut<3>;

}  // namespace

// The counts give the export's answer, -1 without the plug-in.
PyMethodDef PyLibQozLeapMotion::ROWS[] = {
    {"update", py_fn<qoz_leapmotion_update>, METH_VARARGS, ""},
    {"is_connected", py_fn_result<qoz_leapmotion_is_connected>, METH_VARARGS, ""},
    {"get_num_devices", py_fn_result<qoz_leapmotion_get_num_devices>, METH_VARARGS, ""},
    {"get_device_name", py_fn<qoz_leapmotion_get_device_name, Int, TextOut<128>>, METH_VARARGS,
     ""},
    {"get_num_hands", py_fn_result<qoz_leapmotion_get_num_hands>, METH_VARARGS, ""},
    {"get_num_fingers", py_fn_result<qoz_leapmotion_get_num_fingers>, METH_VARARGS, ""},
    {"get_hand_palm_position", py_fn<qoz_leapmotion_get_hand_palm_position, Int, VectorOut>,
     METH_VARARGS, ""},
    {"get_hand_palm_normal", py_fn<qoz_leapmotion_get_hand_palm_normal, Int, VectorOut>,
     METH_VARARGS, ""},
    {"get_hand_palm_angles", py_fn<qoz_leapmotion_get_hand_palm_angles>, METH_VARARGS, ""},
    // The bone's start joint, then its end joint.
    {"get_finger_bone_position",
     py_fn<qoz_leapmotion_get_finger_bone_position, Int, Int, Int, VectorOut, VectorOut>,
     METH_VARARGS, ""},
    {"get_finger_bone_direction",
     py_fn<qoz_leapmotion_get_finger_bone_direction, Int, Int, Int, VectorOut>, METH_VARARGS,
     ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
