// The camera functions of the script API: creators, projection and view setters, queries,
// binding, fixed-function matrices, frustum tests and the camera path.
#include "host/capi/capi_camera.h"

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "core/scene/mini_spline.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Camera;

// ---- Finding cameras ----

Camera* camera_of(int camera_id)
{
    // Window 0 means the current window, so the functions that take only a camera id look there.
    // The binding functions pass their own window instead.
    return capi::node_as<Camera>(0, camera_id, vyk::NODE_TYPE_CAMERA);
}

// Scripts hand the _ptr functions a raw pointer. It is looked up before it is used as a camera,
// and a refused one becomes null, so with_camera handles it just like an unknown id.
Camera* live_camera(const void* pointer)
{
    return capi::live_node_as<Camera>(pointer, vyk::NODE_TYPE_CAMERA);
}

// 1 once there is a camera for the change to act on.
template <class Change>
int with_camera(Camera* camera, Change change)
{
    // The one null test for the callables passed in here; they take a reference and can rely on
    // it.
    if (!camera)
        return 0;
    change(*camera);
    return 1;
}

// Writes the three coordinates of the vector that `read` takes from the camera.
template <class Read>
int read_xyz(Camera* camera, float& x, float& y, float& z, Read read)
{
    // Without a camera the three outputs keep their old values, so the caller must look at the
    // answer before using them. The fourth component of the vector is dropped.
    return with_camera(camera, [&](Camera& c) {
        const vyk::vec4 v = read(c);
        x = v.x;
        y = v.y;
        z = v.z;
    });
}

// ---- Creating ----

// Makes the scene's camera node, lets `setup` shape the camera, hands out the id and files the
// node in the current window when there is one. Creators that need the window get no camera
// without it.
template <class Setup>
int create_camera(int* id, bool window_required, Setup setup)
{
    qoz::Core3D* core = capi::core();
    if (!core)
        return 0;
    // Looked up before the node is made, so that a creator which needs a window can give up on the
    // next line without leaving a stray camera.
    qoz::Window3D* window = core->get_window3d(0);
    if (window_required && !window)
        return 0;
    qoz::SceneNodeCamera* node = core->_scene_graph_create_default_node_camera(nullptr);
    if (!node)
        return 0;
    // The cast relies on the node coming from the camera creator just above; it makes no check of
    // its own.
    Camera* camera = static_cast<Camera*>(node->get_VYK_node());
    // The camera is shaped before its id goes out and before the window gets the node, so neither
    // sees it half set up. `window` can be null here when window_required is false.
    setup(*camera, window);
    if (id)
        *id = camera->getid();
    // Without a window the camera exists but is filed nowhere here. The id has already gone out
    // and the answer is still 1.
    if (window)
        window->add_scene_node(node);
    return 1;
}

// Window sizes as the default creators use them: whole pixels taken as floats.
struct WindowSize {
    float width;
    float height;
};

// The conversion to float matters for the aspect ratio: 1280 by 720 gives about 1.78, where whole
// numbers would divide to 1.
WindowSize size_of(qoz::Window3D& window)
{
    return {static_cast<float>(window.get_width()), static_cast<float>(window.get_height())};
}

// ---- Matrices ----

int load_fixed_matrices(vyk::Renderer* renderer, Camera* camera, bool load_proj_mat,
                        bool load_view_mat, vyk::Object* object)
{
    // Both finders may have answered null, and the callers pass their results straight in, so this
    // is where they are tested.
    if (!renderer || !camera)
        return 0;
    // A null pointer stands for a matrix the caller did not ask for.
    const float* projection = load_proj_mat ? camera->get_projection_matrix_float_ptr() : nullptr;
    const float* view = load_view_mat ? camera->get_view_matrix_float_ptr() : nullptr;
    // Declared outside the branch because `view` may point into it, and it has to live until
    // gl2_matrix_load has read it.
    vyk::mat4 model_view;
    if (object) {
        // An object replaces the plain view with view times object transform, and does so even
        // when load_view_mat is false. With no object, the flag alone decides whether a view is
        // loaded.
        model_view = *camera->get_view_matrix() * object->get_absolute_transform();
        view = model_view.ptr();
    }
    return renderer->gl2_matrix_load(projection, view, nullptr, nullptr) ? 1 : 0;
}

// ---- Frustum ----

template <class Check>
int frustum_check(int camera_id, int* result, Check check)
{
    // The answer and the verdict are separate: a tested point outside the frustum answers 1 and
    // writes 0. When the answer is 0 no test was made and `result` is untouched.
    Camera* camera = camera_of(camera_id);
    if (!camera || !result)
        return 0;
    *result = check(*camera) ? 1 : 0;
    return 1;
}

// Finds the object first, then leaves the camera and the `result` pointer to frustum_check. The
// callable gets the object's bounding volume, so sphere and box tests differ only in the camera
// method they call.
template <class Check>
int frustum_check_object(int camera_id, int object_id, int* result, Check check)
{
    vyk::Object* object = capi::node_as<vyk::Object>(0, object_id, vyk::NODE_TYPE_OBJECT);
    if (!object)
        return 0;
    return frustum_check(camera_id, result, [&](Camera& camera) {
        return check(camera, object->bounding_volume_get());
    });
}

// The camera path: five keys of (time, x, y, z).
const int CAMERA_PATH_KEYS = 5;
// Each row is one key of four floats, the time and then the position, with times rising from 0 to
// 1. A new row needs CAMERA_PATH_KEYS raised as well, since that constant sizes the array and is
// the count given to the spline.
const float CAMERA_PATH[CAMERA_PATH_KEYS * 4] = {
    0.0f,  0.0f,   20.0f, 10.0f,   //
    0.25f, -30.0f, 20.0f, 0.0f,    //
    0.5f,  0.0f,   10.0f, -30.0f,  //
    0.75f, 30.0f,  10.0f, 0.0f,    //
    1.0f,  0.0f,   20.0f, 30.0f,   //
};

}  // namespace

extern "C" {

// ---- Creators ----

QOZ_API int QOZ_C_Camera_Create_Perspective(int* id, float fov, float aspect, float znear,
                                            float zfar)
{
    // Passing false lets this creator work before there is a window: the aspect comes from the
    // caller, and the setup ignores its window argument, which may be null.
    return create_camera(id, false, [&](Camera& camera, qoz::Window3D*) {
        camera.build_projection_persp(fov, aspect, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Create_Perspective_v2(int* id, float fov, bool is_vertical_fov,
                                               float aspect, float znear, float zfar)
{
    return create_camera(id, false, [&](Camera& camera, qoz::Window3D*) {
        camera.build_projection_persp_v2(fov, is_vertical_fov, aspect, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Create_Perspective_v3(int* id, float fov_x, float fov_y, float aspect,
                                               float znear, float zfar)
{
    return create_camera(id, false, [&](Camera& camera, qoz::Window3D*) {
        camera.build_projection_persp_v3(fov_x, fov_y, aspect, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Create_Perspective_Default_Settings(int* id, float pos_x, float pos_y,
                                                             float pos_z, float lookat_x,
                                                             float lookat_y, float lookat_z)
{
    // Needs the window because aspect and viewport come from its size. Passing true is what makes
    // dereferencing the pointer in the setup valid.
    return create_camera(id, true, [&](Camera& camera, qoz::Window3D* window) {
        const WindowSize size = size_of(*window);
        // A window of height 0, as a minimised one can be, would divide by zero, so the aspect
        // falls back to 1.
        const float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
        camera.build_projection_persp(60.0f, aspect, 1.0f, 1000.0f, true);
        // Fits the viewport to the window's size at creation. Nothing here follows a later resize;
        // a script then sets the viewport and projection itself.
        camera.set_viewport(0, 0, static_cast<int>(size.width), static_cast<int>(size.height));
        camera.set_position(vyk::vec4(pos_x, pos_y, pos_z, 1.0f));
        camera.set_lookat(vyk::vec4(lookat_x, lookat_y, lookat_z, 1.0f));
        // The fourth component tells points from directions: position and look-at carry 1, the up
        // vector 0.
        camera.set_up(vyk::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    });
}

QOZ_API int QOZ_C_Camera_Create_Ortho(int* id, float left, float right, float bottom, float top,
                                      float znear, float zfar)
{
    // The window is required although the setup does not use it, so unlike the perspective
    // creators this one answers 0 without a window.
    return create_camera(id, true, [&](Camera& camera, qoz::Window3D*) {
        camera.build_projection_ortho(left, right, bottom, top, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Create_Ortho_Default_Settings(int* id)
{
    return create_camera(id, true, [&](Camera& camera, qoz::Window3D* window) {
        // The volume is centred on the origin with one unit per pixel: 800 by 600 gives -400 to
        // 400 across and -300 to 300 upwards.
        const WindowSize size = size_of(*window);
        // Near 1 and far -1 in this order: kept, scenes are drawn with it.
        camera.build_projection_ortho(-size.width / 2.0f, size.width / 2.0f, -size.height / 2.0f,
                                      size.height / 2.0f, 1.0f, -1.0f, true);
        camera.set_viewport(0, 0, static_cast<int>(size.width), static_cast<int>(size.height));
        camera.set_position(vyk::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    });
}

// ---- Projection, viewport and view ----

QOZ_API int QOZ_C_Camera_Update_Perspective(int camera, float fov, float aspect, float znear,
                                            float zfar)
{
    // Builds the projection anew from all four values, so a script that wants to change one must
    // pass the others again. Viewport and position are not touched here.
    return with_camera(camera_of(camera), [&](Camera& c) {
        c.build_projection_persp(fov, aspect, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Update_Perspective_v2(int camera, float fov, bool is_vertical_fov,
                                               float aspect, float znear, float zfar)
{
    return with_camera(camera_of(camera), [&](Camera& c) {
        c.build_projection_persp_v2(fov, is_vertical_fov, aspect, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Update_Perspective_ptr(void* camera, float fov, float aspect, float znear,
                                                float zfar)
{
    return with_camera(live_camera(camera), [&](Camera& c) {
        c.build_projection_persp(fov, aspect, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Update_Ortho(int camera, float left, float right, float bottom, float top,
                                      float znear, float zfar)
{
    return with_camera(camera_of(camera), [&](Camera& c) {
        c.build_projection_ortho(left, right, bottom, top, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Update_Ortho_ptr(void* camera, float left, float right, float bottom,
                                          float top, float znear, float zfar)
{
    return with_camera(live_camera(camera), [&](Camera& c) {
        c.build_projection_ortho(left, right, bottom, top, znear, zfar, true);
    });
}

QOZ_API int QOZ_C_Camera_Set_FOV(int camera, float fov)
{
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_fov(fov); });
}

QOZ_API int QOZ_C_Camera_Get_FOV(int camera, float* fov)
{
    // Refused before the lookup because the lambda writes through the pointer untested.
    if (!fov)
        return 0;
    return with_camera(camera_of(camera), [&](Camera& c) { *fov = c.get_fov(); });
}

QOZ_API int QOZ_C_Camera_Set_Viewport(int camera, int x, int y, int width, int height)
{
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_viewport(x, y, width, height); });
}

QOZ_API int qoz_camera_set_viewport_ptr(void* camera, int x, int y, int width, int height)
{
    return with_camera(live_camera(camera),
                       [&](Camera& c) { c.set_viewport(x, y, width, height); });
}

QOZ_API int qoz_camera_set_view_matrix(int camera, const float* m)
{
    if (!m)
        return 0;
    // The matrix is built from the bare pointer, so the caller must supply sixteen readable
    // floats; only null is caught. The same holds for the projection and reflection setters below.
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_view_matrix(vyk::mat4(m)); });
}

QOZ_API int qoz_camera_set_projection_matrix(int camera, const float* m)
{
    if (!m)
        return 0;
    return with_camera(camera_of(camera),
                       [&](Camera& c) { c.set_projection_matrix(vyk::mat4(m)); });
}

QOZ_API int qoz_camera_set_reflection_matrix_v3(int camera, const float* m)
{
    if (!m)
        return 0;
    // Null is refused here, while the other two reflection setters take null as a request to go
    // back to a default matrix.
    return with_camera(camera_of(camera),
                       [&](Camera& c) { c.set_reflection_matrix(vyk::mat4(m)); });
}

QOZ_API int qoz_camera_set_reflection_matrix_v1(int camera, const float* point, const float* normal)
{
    return with_camera(camera_of(camera), [&](Camera& c) {
        // Both arrays are needed to describe the mirror plane, so giving only one counts as giving
        // none: the reflection becomes a default-built matrix and the answer is still 1. Three
        // floats are read from each array.
        if (point && normal)
            c.set_reflection_matrix(vyk::vec4(point[0], point[1], point[2], 1.0f),
                                    vyk::vec4(normal[0], normal[1], normal[2], 0.0f));
        else
            c.set_reflection_matrix(vyk::mat4());
    });
}

QOZ_API int qoz_camera_set_reflection_matrix_v2(int camera, const float* plane)
{
    return with_camera(camera_of(camera), [&](Camera& c) {
        // Four floats are read, the whole plane in one array, in contrast to the point and normal
        // of v1. Null sets a default-built matrix and still answers 1.
        if (plane)
            c.set_reflection_matrix(vyk::vec4(plane[0], plane[1], plane[2], plane[3]));
        else
            c.set_reflection_matrix(vyk::mat4());
    });
}

QOZ_API int qoz_camera_set_orientation_cubemap(int camera, int face)
{
    // The faces index a six-entry table: any other value is refused before the camera turns.
    if (face < vyk::CUBEMAP_FACE_POSITIVE_X || face > vyk::CUBEMAP_FACE_NEGATIVE_Z)
        return 0;
    Camera* found = camera_of(camera);
    // Does not use with_camera, whose answer would be 1 regardless. The camera's own verdict on
    // the face counts here, and the null test must come first.
    return found && found->set_orientation_cubemap(static_cast<vyk::CUBEMAP_FACE>(face));
}

QOZ_API int qoz_camera_set_position(int camera, float x, float y, float z)
{
    return with_camera(camera_of(camera),
                       [&](Camera& c) { c.set_position(vyk::vec4(x, y, z, 1.0f)); });
}

QOZ_API int QOZ_C_Camera_Set_Position_ptr(void* camera, float x, float y, float z)
{
    return with_camera(live_camera(camera),
                       [&](Camera& c) { c.set_position(vyk::vec4(x, y, z, 1.0f)); });
}

QOZ_API int qoz_camera_set_lookat(int camera, float x, float y, float z, float w)
{
    // The caller chooses the fourth component here, while the pointer version below fixes it at 1.
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_lookat(vyk::vec4(x, y, z, w)); });
}

QOZ_API int QOZ_C_Camera_Set_Lookat_ptr(void* camera, float x, float y, float z)
{
    return with_camera(live_camera(camera),
                       [&](Camera& c) { c.set_lookat(vyk::vec4(x, y, z, 1.0f)); });
}

QOZ_API int qoz_camera_set_up(int camera, float x, float y, float z, float w)
{
    // The fourth component is passed as given; the default perspective creator uses 0 for an up
    // vector.
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_up(vyk::vec4(x, y, z, w)); });
}

QOZ_API int qoz_camera_set_pitch(int camera, float angle)
{
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_pitch(angle); });
}

QOZ_API int qoz_camera_set_yaw(int camera, float angle)
{
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_yaw(angle); });
}

QOZ_API int qoz_camera_set_roll(int camera, float angle)
{
    return with_camera(camera_of(camera), [&](Camera& c) { c.set_roll(angle); });
}

// ---- Queries ----

QOZ_API int qoz_camera_get_position(int camera, float& x, float& y, float& z)
{
    // The outputs are references, so there is no null to test for; the caller must supply three
    // real floats.
    return read_xyz(camera_of(camera), x, y, z, [](Camera& c) { return c.get_position(); });
}

QOZ_API int qoz_camera_get_view(int camera, float& x, float& y, float& z)
{
    return read_xyz(camera_of(camera), x, y, z, [](Camera& c) { return c.get_view_vector(); });
}

QOZ_API int qoz_camera_get_up(int camera, float& x, float& y, float& z)
{
    return read_xyz(camera_of(camera), x, y, z, [](Camera& c) { return c.get_up_vector(); });
}

QOZ_API int qoz_camera_get_euler_angles(int camera, float* pitch, float* yaw, float* roll)
{
    return with_camera(camera_of(camera), [&](Camera& c) {
        // All three angles are worked out from the view vector alone, projected once per angle
        // with the x axis for pitch, y for yaw and z for roll. The pointers are tested one by one,
        // so a script may ask for a single angle.
        const vyk::vec4 v = c.get_view_vector();
        if (pitch)
            *pitch = v.project_on_plane(vyk::vec4(1.0f, 0.0f, 0.0f, 0.0f)).pitch();
        if (yaw)
            *yaw = v.project_on_plane(vyk::vec4(0.0f, 1.0f, 0.0f, 0.0f)).yaw();
        if (roll)
            *roll = v.project_on_plane(vyk::vec4(0.0f, 0.0f, 1.0f, 0.0f)).roll();
    });
}

QOZ_API int qoz_camera_get_view_quaternion(int camera, float* q)
{
    // A current window is demanded up front, in addition to the camera and the array.
    if (!capi::window(0) || !q)
        return 0;
    return with_camera(camera_of(camera), [&](Camera& c) {
        // Works on a copy of the matrix, so the conversion cannot touch the camera's own.
        const vyk::mat4 view = *c.get_view_matrix();
        vyk::quat rotation;
        view.to_quat(rotation);
        // The scalar part goes last, in q[3], and the array must have room for four floats.
        q[0] = rotation.x;
        q[1] = rotation.y;
        q[2] = rotation.z;
        q[3] = rotation.w;
    });
}

// ---- Binding and fixed-function matrices ----

QOZ_API int qoz_camera_bind(int window, int camera)
{
    qoz::Window3D* found = capi::window(window);
    if (!found)
        return 0;
    // A core profile context has no fixed-function matrix stack, so those matrices are loaded only
    // when the window is not in core profile.
    const bool fixed_pipeline = !found->get_core_profile_state();
    // Viewport, scissor, projection and view are all switched on. The window id is passed on, not
    // the pointer, so v2 looks the window up again and also tests its renderer.
    return qoz_camera_bind_v2(window, camera, true, true, true, true, fixed_pipeline);
}

QOZ_API int qoz_camera_bind_v2(int window, int camera, bool viewport, bool scissor, bool projection,
                               bool view, bool fixed_pipeline)
{
    qoz::Window3D* found = capi::window(window);
    vyk::Renderer* renderer = found ? found->get_renderer() : nullptr;
    if (!renderer)
        return 0;
    // The camera is looked up in the window being bound, not in the current one, so camera and
    // renderer belong to the same window.
    return with_camera(
        capi::node_as<Camera>(window, camera, vyk::NODE_TYPE_CAMERA),
        [&](Camera& c) { c.bind(renderer, viewport, scissor, projection, view, fixed_pipeline); });
}

QOZ_API int qoz_camera_bind_ptr(void* renderer, void* camera)
{
    vyk::Renderer* live = capi::live_renderer(renderer);
    if (!live)
        return 0;
    return with_camera(live_camera(camera), [&](Camera& c) {
        // There is no window here to ask about its profile, only a renderer, so the camera's own
        // setting decides on the fixed-function matrices.
        c.bind(live, true, true, true, true, c.get_use_fixed_mvp_matrices_state());
    });
}

QOZ_API int QOZ_C_Camera_Load_GL2_Matrix(int window, int camera, bool load_proj_mat,
                                         bool load_view_mat, int object)
{
    qoz::Window3D* found = capi::window(window);
    if (!found)
        return 0;
    // The object is optional and its lookup is not tested: id 0 or an unknown one both give null,
    // and then load_view_mat alone decides about the view.
    return load_fixed_matrices(found->get_renderer(),
                               capi::node_as<Camera>(window, camera, vyk::NODE_TYPE_CAMERA),
                               load_proj_mat, load_view_mat,
                               capi::node_as<vyk::Object>(window, object, vyk::NODE_TYPE_OBJECT));
}

QOZ_API int QOZ_C_Camera_Load_GL2_Matrix_ptr(void* renderer, void* camera, bool load_proj_mat,
                                             bool load_view_mat, void* object)
{
    vyk::Object* live_object = capi::live_node_as<vyk::Object>(object, vyk::NODE_TYPE_OBJECT);
    // A null object is a valid request for the plain camera matrices, but a pointer that was given
    // and refused ends the call. This is stricter than the id version, which carries on without
    // the object.
    if (object && !live_object)
        return 0;
    return load_fixed_matrices(capi::live_renderer(renderer), live_camera(camera), load_proj_mat,
                               load_view_mat, live_object);
}

// ---- Frustum ----

QOZ_API int qoz_camera_frustum_update(int camera)
{
    // The check functions below do not call this themselves, so a script that moves a camera has
    // to decide when to update.
    return with_camera(camera_of(camera), [](Camera& c) { c.frustum_update(nullptr, nullptr); });
}

QOZ_API int qoz_camera_frustum_check_point(int camera, float x, float y, float z, int* result)
{
    return frustum_check(camera, result, [&](Camera& c) { return c.frustum_check_point(x, y, z); });
}

QOZ_API int qoz_camera_frustum_check_sphere(int camera, float radius, float x, float y, float z,
                                            int* result)
{
    return frustum_check(camera, result, [&](Camera& c) {
        // The centre goes in as a point with 1 in the fourth component. Mind the order: the script
        // gives the radius before the centre, the camera takes it after.
        return c.frustum_check_sphere(vyk::vec4(x, y, z, 1.0f), radius);
    });
}

QOZ_API int qoz_camera_frustum_check_object_sphere(int camera, int object, int* result)
{
    // The sphere comes from the object's own bounding volume, so the test is only as tight as that
    // volume.
    return frustum_check_object(
        camera, object, result,
        [](Camera& c, const vyk::BoundingVolume& bv) { return c.frustum_check_sphere(bv); });
}

QOZ_API int qoz_camera_frustum_check_object_aa_box(int camera, int object, int* result)
{
    return frustum_check_object(
        camera, object, result,
        [](Camera& c, const vyk::BoundingVolume& bv) { return c.frustum_check_aa_box(bv); });
}

// ---- Paths ----

QOZ_API void _spline_(const float* keys, int num_keys, int dim, float t, float* out)
{
    // Nothing is tested here. Each key takes dim + 1 floats, its time first, so `keys` must hold
    // num_keys * (dim + 1) of them and `out` must have room for dim.
    vyk::MiniSpline::eval_spline(keys, num_keys, dim, t, out);
}

QOZ_API int qoz_camera_spline(int camera, float t)
{
    return with_camera(camera_of(camera), [&](Camera& c) {
        // Zeroed so that the position is defined even if the spline were to write nothing.
        float point[3] = {0.0f, 0.0f, 0.0f};
        // The dimension is 3 although each row has four floats, because the time is not counted.
        // For t = 0.5 the matching key is the third row, with position 0, 10, -30. Only the
        // position is set afterwards; the look-at point is left to the script.
        _spline_(CAMERA_PATH, CAMERA_PATH_KEYS, 3, t, point);
        c.set_position(vyk::vec4(point[0], point[1], point[2], 1.0f));
    });
}

}  // extern "C"
