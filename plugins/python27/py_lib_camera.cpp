// The module kq_camera: its rows are the library's table, host/script_docs/camera.def.
#include "plugins/python27/py_lib_camera.h"

#include "host/capi/capi_camera.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;

namespace {

// The 16 elements of a 4x4 matrix in argument order: the 13th to 15th are the translation.
using Matrix = Floats<16>;

// Methods that answer to two names.
constexpr PyCFunction set_position = py_fn<qoz_camera_set_position>;
constexpr PyCFunction set_lookat = py_fn<qoz_camera_set_lookat>;
constexpr PyCFunction set_upvec = py_fn<qoz_camera_set_up>;
constexpr PyCFunction load_gl2_matrix = py_fn<QOZ_C_Camera_Load_GL2_Matrix, CurrentWindow>;

constexpr const char* BIND_DOC =
    "(camera_id) - Bind the camera to the renderer: the viewport and projection/view matrices "
    "are applied. Thi sfunction is useful in conjunction with the kq_object.render() function.";
constexpr const char* LOAD_GL2_MATRIX_DOC =
    "(camera_id, load_proj_mat, load_view_mat, object_id) - Loads the fixed projection and "
    "(model)view matrices.";
constexpr const char* SET_POSITION_DOC = "(camera_id, x, y, z) - Sets the camera position.";
constexpr const char* SET_LOOKAT_DOC =
    "(camera_id, x, y, z) - Sets the camera look at point (what point in space the camera is "
    "looking).";
constexpr const char* SET_UPVEC_DOC = "(camera_id, x, y, z, w) - Sets the camera up vector.";
constexpr const char* ANGLE_DOC = "(camera_id, angle)";

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozCamera
#define PY_TABLE_FILE "host/script_docs/camera.def"
#define PY_TABLE_LIBRARY camera
#include "plugins/python27/py_table_rows.inc"
