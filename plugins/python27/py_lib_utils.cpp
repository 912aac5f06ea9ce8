// The module kq_utils: its rows are the library's table, host/script_docs/utils.def.
#include "plugins/python27/py_lib_utils.h"

#include <cmath>
#include <cstddef>

#include "core/base/math.h"
#include "core/base/utils.h"
#include "host/base/utils.h"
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
#include "host/core/app_data.h"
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

// The script API copies at most 127 characters of a short text into these.
constexpr size_t SHORT_TEXT_BUFFER = 128;
// Paths (a dropped file, a dialog's choice): at most 1023 characters.
constexpr size_t PATH_BUFFER = 1024;

using ShortText = TextOut<SHORT_TEXT_BUFFER>;
using PathText = TextOut<PATH_BUFFER>;
// A text the host keeps and hands out by pointer: None while it has none.
using HeldText = Out<const char*>;

// A count or size the export gives in 64 bits, given back as its low 32 bits: what the
// scripts' unsigned ints hold.
template <class T>
struct Low32Out : Out<T> {
    template <class L>
    static int push(typename L::State state, const T& value)
    {
        return binding::push_value<L>(state, static_cast<unsigned int>(value));
    }
};

// ---- Adapters where the script's values come in another shape than the export's ----

// The dialogs give back the chosen path first, then whether one was chosen.
int nfd_open_dialog_path_first(const char* filters, const char* default_path, char* path,
                               int* chosen)
{
    *chosen = qoz_utils_nfd_open_dialog(filters, default_path, path);
    return 1;
}

int nfd_save_dialog_path_first(const char* filters, const char* default_path, char* path,
                               int* chosen)
{
    *chosen = qoz_utils_nfd_save_dialog(filters, default_path, path);
    return 1;
}

int nfd_pick_folder_path_first(const char* default_path, char* path, int* chosen)
{
    *chosen = qoz_utils_nfd_pick_folder(default_path, path);
    return 1;
}

// Always asks for the capture to start; the script sees 1 when it did, -1 when it did not.
int webcam_start_one_or_minus_one(int window_id, int webcam_id, int* started)
{
    *started = qoz_utils_webcam_start(window_id, webcam_id, 1) ? 1 : -1;
    return 1;
}

// min + (max - min) * 2^-31 * n in single precision, n from the process-wide `rand`, which
// this module never seeds.
int random_unit(float* value)
{
    *value = vyk::Math::rnd(0.0f, 1.0f);
    return 1;
}

// Single precision throughout: a negative value gives NaN.
int square_root(float value, float* root)
{
    *root = std::sqrt(value);
    return 1;
}

// The four integers go back as four values, as the four floats do.
int shared_variable_get_value_4i(int window_id, const char* name, int* x, int* y, int* z, int* w)
{
    int values[4] = {0, 0, 0, 0};
    const int found = qoz_utils_shared_variable_get_value_4i(window_id, name, values);
    *x = values[0];
    *y = values[1];
    *z = values[2];
    *w = values[3];
    return found;
}

// An unknown library or one without the entry point gives the empty text, never None.
int dylib_get_message(int window_id, int dylib_id, const char** text)
{
    const char* message = qoz_utils_dylib_get_message(window_id, dylib_id);
    *text = message != nullptr ? message : "";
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
    Utils::tracef("Buffer - size=%zd, width=%ld, height=%ld", buffer.length, width, height);
    return PyResults().finish();
}

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozUtils
#define PY_TABLE_FILE "host/script_docs/utils.def"
#define PY_TABLE_LIBRARY utils
#include "plugins/python27/py_table_rows.inc"
