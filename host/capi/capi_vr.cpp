// The OpenVR functions over the plug-in in the kernel's OpenVR slot.
#include "host/capi/capi_vr.h"

#include "core/base/mat4.h"
#include "core/foundation/renderer.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "host/capi/capi_lookup.h"
#include "host/plugin_api/open_vr_interface.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// Each exported function below ends up here, directly or through update_cameras, so the plug-in
// slot and the 0 handed over with it are chosen in one place. The call must return an int.
template <class Call>
int with_vr(Call call)
{
    return capi::with_plugin(capi::openvr_plugin(), 0, call);
}

// Finds a node by id as an object of the given window. Callers test the result for null before
// using it.
vyk::Object* object(qoz::Window3D* window, int object_id)
{
    return capi::node_in_as<vyk::Object>(window, object_id, vyk::NODE_TYPE_OBJECT);
}

// The origin object's absolute transform, or none when there is no such object.
const vyk::mat4* origin_of(qoz::Window3D* window, int origin_object_id, vyk::mat4& origin)
{
    // The result points into the caller's matrix, so that matrix must outlive every use of the
    // pointer. Setting identity first leaves it defined even when null is returned.
    origin.identity();
    vyk::Object* found = object(window, origin_object_id);
    if (!found)
        return nullptr;
    origin = found->get_absolute_transform();
    return &origin;
}

// Shared body of both camera updates. A null origin_object_id means that no origin was asked for;
// an id that names no object ends the same way, with a null tracking origin, and the update still
// goes on.
int update_cameras(int window_id, int left_camera_id, int right_camera_id,
                   const int* origin_object_id)
{
    return with_vr([=](OpenVRInterface& vr) {
        qoz::Window3D* window = capi::window(window_id);
        auto* left = capi::node_in_as<vyk::Camera>(window, left_camera_id, vyk::NODE_TYPE_CAMERA);
        auto* right =
            capi::node_in_as<vyk::Camera>(window, right_camera_id, vyk::NODE_TYPE_CAMERA);
        // Both cameras are found before either is changed, so one bad id leaves the pair
        // untouched.
        if (!left || !right)
            return 0;
        // One pair of near and far planes serves both eyes: the left camera's. The right camera's
        // own planes are not read.
        vyk::mat4 left_matrix;
        vyk::mat4 right_matrix;
        left_matrix.identity();
        right_matrix.identity();
        // The headset's answers are not checked: identity stands for what it did not give.
        vr.get_projection_matrices(&left_matrix, &right_matrix, left->get_znear(),
                                   left->get_zfar());
        left->set_projection_matrix(left_matrix);
        right->set_projection_matrix(right_matrix);

        vyk::mat4 origin;
        const vyk::mat4* tracking_origin =
            origin_object_id ? origin_of(window, *origin_object_id, origin) : nullptr;
        // The matrices still hold the projections here. Without this reset, an eye the plug-in
        // leaves unfilled would get its projection as its view matrix.
        left_matrix.identity();
        right_matrix.identity();
        vr.get_view_matrices(tracking_origin, &left_matrix, &right_matrix);
        left->set_view_matrix(left_matrix);
        right->set_view_matrix(right_matrix);
        return 1;
    });
}

}  // namespace

QOZ_API int qoz_openvr_is_initialized()
{
    return with_vr([](OpenVRInterface& vr) { return vr.is_initialized() ? 1 : 0; });
}

QOZ_API int qoz_openvr_get_recommended_render_target_size(int, unsigned* width, unsigned* height)
{
    // Tested before the plug-in is reached, so it is handed two non-null pointers. The unnamed
    // first argument is ignored.
    if (!width || !height)
        return 0;
    return with_vr([=](OpenVRInterface& vr) {
        return vr.get_recommended_render_target_size(width, height) ? 1 : 0;
    });
}

QOZ_API int qoz_openvr_compose(int window_id, int left_render_target_id,
                               int right_render_target_id)
{
    return with_vr([=](OpenVRInterface& vr) {
        // Both target ids are looked up in this one window's renderer, so they must belong to the
        // same window.
        vyk::Renderer* renderer = capi::renderer(window_id);
        if (!renderer)
            return 0;
        return vr.compose(renderer, renderer->gpu_render_target_get(left_render_target_id),
                          renderer->gpu_render_target_get(right_render_target_id))
                   ? 1
                   : 0;
    });
}

QOZ_API int qoz_openvr_get_num_controllers(size_t* count)
{
    return with_vr([=](OpenVRInterface& vr) {
        // A null count is skipped and still answers 1. With no controllers the answer is also 1,
        // with 0 in count, so the count has to be read to tell.
        if (count)
            *count = vr.get_num_controllers();
        return 1;
    });
}

QOZ_API int qoz_openvr_update_controllers_state()
{
    return with_vr([](OpenVRInterface& vr) { return vr.update_controllers_state() ? 1 : 0; });
}

QOZ_API int qoz_openvr_get_controller_button_state(size_t controller, int* first, int* second)
{
    if (!first || !second)
        return 0;
    return with_vr([=](OpenVRInterface& vr) {
        return vr.get_controller_button_state(controller, first, second) ? 1 : 0;
    });
}

QOZ_API int qoz_openvr_draw_controllers(int window_id, int object_id)
{
    return with_vr([=](OpenVRInterface& vr) {
        qoz::Window3D* window = capi::window(window_id);
        vyk::Object* drawn = object(window, object_id);
        // The window is not tested itself: it is dereferenced below only once an object was found
        // in it.
        if (!drawn)
            return 0;
        return vr.draw_controllers(window->get_renderer(), drawn) ? 1 : 0;
    });
}

QOZ_API int qoz_openvr_update_controller_transform(int window_id, size_t controller,
                                                   int object_id, int origin_object_id)
{
    return with_vr([=](OpenVRInterface& vr) {
        qoz::Window3D* window = capi::window(window_id);
        vyk::Object* placed = object(window, object_id);
        if (!placed)
            return 0;
        // Lives until the plug-in returns, since origin_of may hand out its address. An unknown
        // origin id passes null instead of failing the call.
        vyk::mat4 origin;
        return vr.update_controller_transform(controller, placed,
                                              origin_of(window, origin_object_id, origin))
                   ? 1
                   : 0;
    });
}

QOZ_API int qoz_openvr_update_cameras(int window_id, int left_camera_id, int right_camera_id)
{
    return update_cameras(window_id, left_camera_id, right_camera_id, nullptr);
}

QOZ_API int qoz_openvr_update_cameras_v2(int window_id, int left_camera_id, int right_camera_id,
                                         int origin_object_id)
{
    // The address of a parameter is enough, as the update finishes before this function returns.
    return update_cameras(window_id, left_camera_id, right_camera_id, &origin_object_id);
}
