// Picking, the shared trackball and projection for the script API.
#include "host/capi/capi_utils_picking.h"

#include "core/base/mat4.h"
#include "core/base/math.h"
#include "core/base/quat.h"
#include "core/base/ray.h"
#include "core/base/ray_object_intersection.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "core/scene/ray_caster.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// A point (w 1) or a direction (w 0) from the caller's three floats.
vyk::vec4 from_xyz(const float* in, float w) { return vyk::vec4(in[0], in[1], in[2], w); }

// Where `point` appears in the camera's viewport under the model matrix; nothing is written
// when the engine finds no place for it.
int project(vyk::Camera& camera, const vyk::mat4& model, const float* point, float* position)
{
    // Receives the engine's result, so that the caller's floats are touched only after success.
    vyk::vec4 projected;
    vyk::vec4 p;
    // Reads four floats, w included, so a caller's array of three is too short; an ordinary point
    // has w 1.
    p.from_float_array(point);
    if (!vyk::Math::project_3d_to_2d_v2(*camera.get_projection_matrix(), *camera.get_view_matrix(),
                                        model, *camera.get_viewport(), p, &projected))
        return 0;
    position[0] = projected.x;
    position[1] = projected.y;
    return 1;
}

// Callers pass the window lookup's result straight in, so a missing window shows up as a null
// camera and needs no check of its own.
vyk::Camera* camera_in(qoz::Window3D* window, int camera_id)
{
    return capi::node_in_as<vyk::Camera>(window, camera_id, vyk::NODE_TYPE_CAMERA);
}

vyk::Object* object_in(qoz::Window3D* window, int object_id)
{
    return capi::node_in_as<vyk::Object>(window, object_id, vyk::NODE_TYPE_OBJECT);
}

}  // namespace

extern "C" {

// ---- Picking ----

int qoz_utils_raycast_get_ray(int window_id, int x, int y, int camera_id, float* origin,
                              float* direction, int orthographic)
{
    vyk::Camera* camera = camera_in(capi::window(window_id), camera_id);
    if (!camera)
        return 0;
    vyk::RayCaster caster;
    vyk::Ray ray;
    const bool built = orthographic == 1 ? caster.get_ray_ortho_cam(camera, x, y, ray)
                                         : caster.get_ray(camera, x, y, ray);
    // Leaves before either output is written, so a failed call keeps the caller's old values.
    if (!built)
        return 0;
    capi::put_xyz(ray.origin, origin);
    capi::put_xyz(ray.direction, direction);
    return 1;
}

int qoz_utils_raycast_object(int window_id, const float* origin, const float* direction,
                             int object_id, unsigned long* face_index, float* distance,
                             float* hit_point, bool bounding_sphere_test)
{
    if (!origin || !direction)
        return 0;
    vyk::Object* object = object_in(capi::window(window_id), object_id);
    if (!object)
        return 0;
    vyk::RayCaster caster;
    vyk::Ray ray;
    // The fourth component decides whether a translation applies: moved by (5, 0, 0), the origin
    // (1, 0, 0, 1) becomes (6, 0, 0, 1), while the direction (1, 0, 0, 0) stays as it is.
    ray.origin = from_xyz(origin, 1.0f);
    // Not normalised here, and the distance depends on its length: from (0, 0, 10) along (0, 0,
    // -2), a face at z = 4 is hit at distance 3, not 6.
    ray.direction = from_xyz(direction, 0.0f);
    vyk::RayObjectIntersection hit;
    // A hit needs both the cast's own answer and the flag in `hit`; the fields of `hit` are read
    // only after both hold.
    if (!caster.cast_ray_object_v2(ray, object, hit, bounding_sphere_test) || !hit.hit)
        return 0;
    if (face_index)
        *face_index = static_cast<unsigned long>(hit.face_index);
    capi::put(distance, hit.distance);
    capi::put_xyz(hit.point, hit_point);
    return 1;
}

// ---- Trackball ----

int qoz_utils_trackball_init(float radius, int width, int height)
{
    qoz::Core3D* core = capi::core();
    if (!core)
        return 0;
    // Replaces the radius and size for every window's scripts, since the core holds a single
    // trackball.
    core->trackball_set(radius, width, height);
    return 1;
}

int qoz_utils_trackball_get_orientation(int x1, int y1, int x2, int y2, float* rotation)
{
    qoz::Core3D* core = capi::core();
    if (!core || !rotation)
        return 0;
    // The order of the pairs matters: for a drag from A to B, pass B first and A second to get the
    // turn from A to B. Swapped, they give the opposite turn.
    const vyk::quat q = core->trackball_get_rotation(x1, y1, x2, y2);
    rotation[0] = q.x;
    rotation[1] = q.y;
    rotation[2] = q.z;
    rotation[3] = q.w;
    return 1;
}

// ---- Projection ----

int qoz_utils_project_3d_to_2d_v1(int camera_id, int object_id, const float* point,
                                  float* position)
{
    if (!point || !position)
        return 0;
    // There is no window parameter, so 0 picks the current window. Camera and object are both
    // looked up in it, and an id from another window is not found.
    qoz::Window3D* window = capi::window(0);
    vyk::Camera* camera = camera_in(window, camera_id);
    vyk::Object* object = object_in(window, object_id);
    if (!camera || !object)
        return 0;
    // The object's absolute transform is the model matrix, taking the point from the object's
    // frame to world space before the camera's matrices apply.
    return project(*camera, object->get_absolute_transform(), point, position);
}

int qoz_utils_project_3d_to_2d_v2(int camera_id, const float* point, float* position)
{
    if (!point || !position)
        return 0;
    vyk::Camera* camera = camera_in(capi::window(0), camera_id);
    if (!camera)
        return 0;
    // The default matrix serves as the identity, so the point is taken as already in world space.
    return project(*camera, vyk::mat4(), point, position);
}

}  // extern "C"
