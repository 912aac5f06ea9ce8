// The module kq_utils: its rows are the library's table, host/script_docs/utils.def.
#include "plugins/python27/py_lib_utils.h"

#include <cstddef>

#include "core/base/log_mgr.h"
#include "core/base/utils.h"
#include "host/capi/app_data.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_gpumon.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_data_dylib.h"
#include "host/capi/capi_utils_dylib.h"
#include "host/capi/capi_utils_helpers.h"
#include "host/capi/capi_utils_picking.h"
#include "host/capi/capi_utils_screenshot.h"
#include "host/capi/capi_utils_shared_variable.h"
#include "host/capi/capi_utils_spout.h"
#include "host/capi/capi_utils_webcam.h"
#include "host/script_docs/utils_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FloatsOut;
using binding::Floats;
using binding::In;
using binding::NullPointer;
using binding::Out;
using binding::StringLength;
using binding::TextOut;
using binding::UnsignedIndex;

namespace {

// A text the host keeps and hands out by pointer: None while it has none.
using HeldText = Out<const char*>;

// ---- Adapters where the script's values come in another shape than the export's ----

// Always asks for the capture to start; the script sees 1 when it did, -1 when it did not.
int webcam_start_one_or_minus_one(int window_id, int webcam_id, int* started)
{
    *started = qoz_utils_webcam_start(window_id, webcam_id, 1) ? 1 : -1;
    return 1;
}

// The script always sees 0, whether or not the keyframe exists.
int spline_set_keyframe_answering_zero(int window_id, int spline_id, unsigned long index,
                                       float time, float x, float y, float z, int* answer)
{
    qoz_utils_spline_set_keyframe(window_id, spline_id, index, time, x, y, z);
    *answer = 0;
    return 1;
}

// On a hit the face index (its low 32 bits), the distance and the hit point; on a miss -1 and
// four zeros, whatever the engine left in its outputs.
int cast_ray(int object_id, const float* origin, const float* direction, bool bounding_sphere_test,
             long long* face, float* distance, float* hit_point)
{
    unsigned long face_index = 0;
    if (!qoz_utils_raycast_object(0, origin, direction, object_id, &face_index, distance,
                                  hit_point, bounding_sphere_test)) {
        *face = -1;
        *distance = 0.0f;
        hit_point[0] = hit_point[1] = hit_point[2] = 0.0f;
        return 0;
    }
    *face = static_cast<unsigned int>(face_index);
    return 1;
}

// Object id, origin and direction, then the bounding-sphere test: given or always on.
template <class BoundingSphereTest>
constexpr PyCFunction ray_cast = py_fn<cast_ray, Int, Floats<3>, Floats<3>, BoundingSphereTest,
                                       Out<long long>, Out<float>, FloatsOut<3>>;

// ---- Hand-written functions ----

// Sleeps without the interpreter lock, so that other threads' scripts run meanwhile; a
// negative delay sleeps not at all rather than for an endless unsigned count.
PyObject* thread_sleep(PyObject*, PyObject* args)
{
    PyArgs in(args);
    if (!in.expect_count(1))
        return nullptr;
    const int delay = in.read_int(1);
    if (in.failed())
        return nullptr;
    const unsigned long milliseconds = delay > 0 ? static_cast<unsigned long>(delay) : 0;
    PyThreadState* saved = PyEval_SaveThread();
    vyk::ThreadSleep(milliseconds);
    PyEval_RestoreThread(saved);
    return PyResults().finish();
}

// Only the sizes are logged; the bytes themselves are not looked at.
PyObject* read_buffer(PyObject*, PyObject* args)
{
    PyArgs in(args);
    if (!in.expect_count(3))
        return nullptr;
    const PyTextArg buffer = in.read_text(1);
    const long width = in.read_long(2);
    const long height = in.read_long(3);
    if (in.failed())
        return nullptr;
    vyk::LogMgr::get()->tracef(" Buffer - size=%zd, width=%ld, height=%ld", buffer.length, width,
                               height);
    return PyResults().finish();
}

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozUtils
#define PY_TABLE_FILE "host/script_docs/utils.def"
#define PY_TABLE_LIBRARY utils
#include "plugins/python27/py_table_rows.inc"
