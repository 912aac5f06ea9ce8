// The script API's camera functions: creating perspective and orthographic cameras, their
// projection, viewport and view, binding them to a renderer, the fixed-function matrices,
// frustum tests, read-backs, and a camera path over a Catmull-Rom track.
//
// Unless a function takes a window id first, it works in the current window (id 0). Every
// function answers 0, without effect and unlogged, when the core, the window or the camera is
// missing or an id names another kind of node. The `_ptr` forms take engine addresses instead
// of ids and answer 0 for any address that is not a live engine node of the kind (or, for
// renderers, not the renderer of a live window). Vectors, matrices (16 floats, column-major)
// and quaternions (x, y, z, w) are copied; angles are in degrees.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creators: the new camera's id goes through `id` when it is not null ----

// These three also create without a current window: the camera then belongs to the scene only.
QOZ_API int QOZ_C_Camera_Create_Perspective(int* id, float fov, float aspect, float znear,
                                            float zfar);
QOZ_API int QOZ_C_Camera_Create_Perspective_v2(int* id, float fov, bool is_vertical_fov,
                                               float aspect, float znear, float zfar);
QOZ_API int QOZ_C_Camera_Create_Perspective_v3(int* id, float fov_x, float fov_y, float aspect,
                                               float znear, float zfar);
// The rest need the current window and create nothing without it. The default settings follow
// the window's size: fov 60, near 1, far 1000, up (0, 1, 0) for the perspective one; the
// window's pixels centred, near 1, far -1, at (0, 0, 1) for the orthographic one.
QOZ_API int QOZ_C_Camera_Create_Perspective_Default_Settings(int* id, float pos_x, float pos_y,
                                                             float pos_z, float lookat_x,
                                                             float lookat_y, float lookat_z);
QOZ_API int QOZ_C_Camera_Create_Ortho(int* id, float left, float right, float bottom, float top,
                                      float znear, float zfar);
QOZ_API int QOZ_C_Camera_Create_Ortho_Default_Settings(int* id);

// ---- Projection, viewport and view ----

QOZ_API int QOZ_C_Camera_Update_Perspective(int camera, float fov, float aspect, float znear,
                                            float zfar);
QOZ_API int QOZ_C_Camera_Update_Perspective_v2(int camera, float fov, bool is_vertical_fov,
                                               float aspect, float znear, float zfar);
QOZ_API int QOZ_C_Camera_Update_Perspective_ptr(void* camera, float fov, float aspect, float znear,
                                                float zfar);
QOZ_API int QOZ_C_Camera_Update_Ortho(int camera, float left, float right, float bottom, float top,
                                      float znear, float zfar);
QOZ_API int QOZ_C_Camera_Update_Ortho_ptr(void* camera, float left, float right, float bottom,
                                          float top, float znear, float zfar);
QOZ_API int QOZ_C_Camera_Set_FOV(int camera, float fov);
// 0 for a null pointer.
QOZ_API int QOZ_C_Camera_Get_FOV(int camera, float* fov);
QOZ_API int QOZ_C_Camera_Set_Viewport(int camera, int x, int y, int width, int height);
QOZ_API int qoz_camera_set_viewport_ptr(void* camera, int x, int y, int width, int height);
// The three matrix setters answer 0 for a null matrix.
QOZ_API int qoz_camera_set_view_matrix(int camera, const float* m);
QOZ_API int qoz_camera_set_projection_matrix(int camera, const float* m);
QOZ_API int qoz_camera_set_reflection_matrix_v3(int camera, const float* m);
// The mirror plane through a point (3 floats) with a normal (3 floats); either null resets the
// reflection to the identity, which is no refusal.
QOZ_API int qoz_camera_set_reflection_matrix_v1(int camera, const float* point,
                                                const float* normal);
// The mirror plane a·x + b·y + c·z + d = 0 (4 floats); null resets to the identity.
QOZ_API int qoz_camera_set_reflection_matrix_v2(int camera, const float* plane);
// Faces 0 to 5 are +X, -X, +Y, -Y, +Z, -Z; any other face answers 0 and changes nothing.
QOZ_API int qoz_camera_set_orientation_cubemap(int camera, int face);
QOZ_API int qoz_camera_set_position(int camera, float x, float y, float z);
QOZ_API int QOZ_C_Camera_Set_Position_ptr(void* camera, float x, float y, float z);
// w 1: look at the point (x, y, z); w 0: look along the direction.
QOZ_API int qoz_camera_set_lookat(int camera, float x, float y, float z, float w);
QOZ_API int QOZ_C_Camera_Set_Lookat_ptr(void* camera, float x, float y, float z);
QOZ_API int qoz_camera_set_up(int camera, float x, float y, float z, float w);
// Turns by the angle about the camera's own X, Y and Z axes.
QOZ_API int qoz_camera_set_pitch(int camera, float angle);
QOZ_API int qoz_camera_set_yaw(int camera, float angle);
QOZ_API int qoz_camera_set_roll(int camera, float angle);

// ---- Queries ----

QOZ_API int qoz_camera_get_position(int camera, float& x, float& y, float& z);
QOZ_API int qoz_camera_get_view(int camera, float& x, float& y, float& z);
QOZ_API int qoz_camera_get_up(int camera, float& x, float& y, float& z);
// Each angle of the view vector that has a pointer.
QOZ_API int qoz_camera_get_euler_angles(int camera, float* pitch, float* yaw, float* roll);
// Four floats, x, y, z, w; 0 for a null pointer.
QOZ_API int qoz_camera_get_view_quaternion(int camera, float* q);

// ---- Binding and fixed-function matrices ----

// Viewport, scissor, projection and view; the matrices also go to the fixed-function pipeline
// unless the window runs a core profile.
QOZ_API int qoz_camera_bind(int window, int camera);
QOZ_API int qoz_camera_bind_v2(int window, int camera, bool viewport, bool scissor, bool projection,
                               bool view, bool fixed_pipeline);
// The fixed-function pipeline gets the matrices when the camera uses fixed MVP matrices.
QOZ_API int qoz_camera_bind_ptr(void* renderer, void* camera);
// Loads the projection and view matrices into the fixed-function pipeline, as the flags say.
// When `object` names an object of the window, the model-view matrix, view times the object's
// absolute transform, is loaded whatever load_view_mat says. 0 on a core-profile window, which
// has no such pipeline (its renderer logs the refusal).
QOZ_API int QOZ_C_Camera_Load_GL2_Matrix(int window, int camera, bool load_proj_mat,
                                         bool load_view_mat, int object);
// A null object means none.
QOZ_API int QOZ_C_Camera_Load_GL2_Matrix_ptr(void* renderer, void* camera, bool load_proj_mat,
                                             bool load_view_mat, void* object);

// ---- Frustum: 1 through `result` for inside or crossing, 0 for outside; null result: 0 ----

// The tests read the planes of the last update.
QOZ_API int qoz_camera_frustum_update(int camera);
QOZ_API int qoz_camera_frustum_check_point(int camera, float x, float y, float z, int* result);
QOZ_API int qoz_camera_frustum_check_sphere(int camera, float radius, float x, float y, float z,
                                            int* result);
// The object is looked up in the current window; its bounding volume is tested.
QOZ_API int qoz_camera_frustum_check_object_sphere(int camera, int object, int* result);
QOZ_API int qoz_camera_frustum_check_object_aa_box(int camera, int object, int* result);

// ---- Paths ----

// A track is num_keys records of dim + 1 floats, a key time followed by dim values, the times
// rising. Writes dim floats: the uniform Catmull-Rom curve through the keys at time t, which is
// held to the first and the last key time. Nothing is written for null arrays, fewer than two
// keys or dim below 1.
QOZ_API void _spline_(const float* keys, int num_keys, int dim, float t, float* out);
// Moves the camera to the point of a built-in five-key path at time t, from 0 to 1.
QOZ_API int qoz_camera_spline(int camera, float t);

}  // extern "C"
