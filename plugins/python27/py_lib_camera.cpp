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

PyMethodDef PyLibQozCamera::ROWS[] = {
    {"create_persp", py_fn_creator<QOZ_C_Camera_Create_Perspective>, METH_VARARGS,
     "(fov, aspect, znear, zfar) - Creates a perspective camera."},
    {"create_persp_v2", py_fn_creator<QOZ_C_Camera_Create_Perspective_v2>, METH_VARARGS,
     "(fov, is_vertical_fov, aspect, znear, zfar) - Creates a perspective camera."},
    {"create_persp_v3", py_fn_creator<QOZ_C_Camera_Create_Perspective_v3>, METH_VARARGS,
     "(fov_x, fov_y, aspect, znear, zfar) - Creates a perspective camera."},
    {"create_perspective", py_fn_creator<QOZ_C_Camera_Create_Perspective_Default_Settings>,
     METH_VARARGS,
     "(pos_x, pos_y, pos_z, lookat_x, lookat_y, lookat_z) - Creates a perspective camera with "
     "default settings."},
    {"update_persp", py_fn<QOZ_C_Camera_Update_Perspective>, METH_VARARGS,
     "(camera_id, fov, aspect, znear, zfar) - Updates a perspective camera."},
    {"create_ortho", py_fn_creator<QOZ_C_Camera_Create_Ortho>, METH_VARARGS,
     "(left, right, bottom, top, znear, zfar) - Creates an orthogaphic camera."},
    {"create_orthographic", py_fn_creator<QOZ_C_Camera_Create_Ortho_Default_Settings>,
     METH_VARARGS, "() - Creates an orthogaphic camera with default settings."},
    {"update_ortho", py_fn<QOZ_C_Camera_Update_Ortho>, METH_VARARGS,
     "(camera_id, left, right, bottom, top, znear, zfar) - Updates an orthogaphic camera."},
    {"reset_reflection_matrix",
     py_fn<qoz_camera_set_reflection_matrix_v1, Id, NullPointer, NullPointer>, METH_VARARGS,
     "(camera_id) - Resets the reflection matrix."},
    {"set_reflection_matrix_v1",
     py_fn<qoz_camera_set_reflection_matrix_v1, Id, Floats<3>, Floats<3>>, METH_VARARGS,
     "(camera_id, posx, posy, posz, nx, ny, nz) - Sets the reflection matrix."},
    {"set_reflection_matrix_v2", py_fn<qoz_camera_set_reflection_matrix_v2, Id, Floats<4>>,
     METH_VARARGS,
     "(camera_id, plane_equation_x, plane_equation_y, plane_equation_z, plane_equation_w) - "
     "Sets the reflection matrix."},
    {"set_reflection_matrix_v3", py_fn<qoz_camera_set_reflection_matrix_v3, Id, Matrix>,
     METH_VARARGS, "(camera_id, m00, ..., m15) - Sets the reflection matrix."},
    {"set_view_matrix_4x4", py_fn<qoz_camera_set_view_matrix, Id, Matrix>, METH_VARARGS,
     "(camera_id, m00, ..., m15) - Sets the view matrix."},
    {"set_projection_matrix_4x4", py_fn<qoz_camera_set_projection_matrix, Id, Matrix>,
     METH_VARARGS, "(camera_id, m00, ..., m15) - Sets the projection matrix."},
    {"set_viewport", py_fn<QOZ_C_Camera_Set_Viewport>, METH_VARARGS,
     "(camera_id, x, y, width, height) - Sets the camera viewport."},
    {"set_position", set_position, METH_VARARGS, SET_POSITION_DOC},
    {"setpos", set_position, METH_VARARGS, SET_POSITION_DOC},
    {"get_position", py_fn<qoz_camera_get_position>, METH_VARARGS,
     "(camera_id) - Gets the camera position (x, y, z)."},
    {"set_lookat", set_lookat, METH_VARARGS, SET_LOOKAT_DOC},
    {"setlookat", set_lookat, METH_VARARGS, SET_LOOKAT_DOC},
    {"get_view_vector", py_fn<qoz_camera_get_view>, METH_VARARGS,
     "(camera_id) - Gets the camera view vector (x, y, z)."},
    {"get_euler_angles", py_fn<qoz_camera_get_euler_angles>, METH_VARARGS,
     "(camera_id) - Gets the euler angles: pitch, yaw and roll."},
    {"get_view_quaternion", py_fn<qoz_camera_get_view_quaternion, Id, FloatsOut<4>>,
     METH_VARARGS, "(camera_id) - Gets the view quaternion."},
    {"set_upvec", set_upvec, METH_VARARGS, SET_UPVEC_DOC},
    {"setupvec", set_upvec, METH_VARARGS, SET_UPVEC_DOC},
    {"get_up_vector", py_fn<qoz_camera_get_up>, METH_VARARGS,
     "(camera_id) - Gets the camera up vector (x, y, z)."},
    {"set_pitch", py_fn<qoz_camera_set_pitch>, METH_VARARGS, ANGLE_DOC},
    {"set_yaw", py_fn<qoz_camera_set_yaw>, METH_VARARGS, ANGLE_DOC},
    {"set_roll", py_fn<qoz_camera_set_roll>, METH_VARARGS, ANGLE_DOC},
    {"load_gl2_matrix", load_gl2_matrix, METH_VARARGS, LOAD_GL2_MATRIX_DOC},
    {"load_fixed_mvp_matrices", load_gl2_matrix, METH_VARARGS, LOAD_GL2_MATRIX_DOC},
    {"bind", py_fn<qoz_camera_bind, CurrentWindow>, METH_VARARGS, BIND_DOC},
    {"bind_v2", py_fn<qoz_camera_bind_v2, CurrentWindow>, METH_VARARGS, BIND_DOC},
    {"set_orientation_cubemap", py_fn<qoz_camera_set_orientation_cubemap>, METH_VARARGS, ""},
    {"frustum_update", py_fn<qoz_camera_frustum_update>, METH_VARARGS, ""},
    {"frustum_check_point", py_fn<qoz_camera_frustum_check_point>, METH_VARARGS, ""},
    {"frustum_check_sphere", py_fn<qoz_camera_frustum_check_sphere>, METH_VARARGS, ""},
    {"frustum_check_object_sphere", py_fn<qoz_camera_frustum_check_object_sphere>,
     METH_VARARGS, ""},
    {"frustum_check_object_aa_box", py_fn<qoz_camera_frustum_check_object_aa_box>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
