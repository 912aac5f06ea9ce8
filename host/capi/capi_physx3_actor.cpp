// The physics functions of actors: creators, poses set and read, poses copied onto engine
// objects of the current window and back as kinematic targets, and the actor settings.
#include <cstddef>

#include "core/base/mat4.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_common.h"

namespace {

namespace capi = qoz::capi;
using capi::physx3::rotation_of;
using capi::physx3::with_physics;

// Window id 0 stands for the current window, as in the mesh lookup further down. Both users of
// this helper test the result for null before they touch it.
vyk::Object* object(int object_id)
{
    return capi::node_as<vyk::Object>(0, object_id, vyk::NODE_TYPE_OBJECT);
}

// The plug-in and the current window's object; false, with nothing called, when either is
// missing.
template <class Call>
bool with_object(int object_id, Call call)
{
    // The lambda's bool becomes 1 or 0 in with_physics, turns back into a bool here and into an
    // int again in the exported functions, so scripts still see exactly 1 or 0.
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        vyk::Object* found = object(object_id);
        if (!found)
            return false;
        // The call's own result is dropped, so true means that both parties were there and the
        // call was made. A function that has to pass on the plug-in's answer cannot go through
        // this helper.
        call(physics, *found);
        return true;
    });
}

// The actor's simulated position and orientation; what the plug-in leaves unfilled stays at
// the origin and the identity.
struct Pose {
    // The w of 1 marks a point rather than a direction, and it is already in place before the
    // plug-in writes here.
    vyk::vec4 position{0.0f, 0.0f, 0.0f, 1.0f};
    vyk::quat orientation;
};

// Position and orientation come from two separate plug-in calls, each filling its field by
// reference, so the defaults of Pose have to be set before either call.
Pose pose_of(vyk::PhysX3Plugin& physics, int actor_id)
{
    Pose pose;
    physics.get_actor_position(actor_id, pose.position);
    physics.get_actor_orientation(actor_id, pose.orientation);
    return pose;
}

}  // namespace

// ---- Creators ----

QOZ_PHYSX3_CREATOR(create_actor_plane,
                   (int scene_id, int* actor_id, float a, float b, float c, float d, int kind),
                   actor_id, (scene_id, kind, a, b, c, d))
QOZ_PHYSX3_CREATOR(create_actor_sphere,
                   (int scene_id, int* actor_id, float a, float b, float c, float d, float e,
                    int kind),
                   actor_id, (scene_id, kind, a, b, c, d, e))
QOZ_PHYSX3_CREATOR(create_actor_capsule,
                   (int scene_id, int* actor_id, float a, float b, float c, float d, float e,
                    float f, int kind),
                   actor_id, (scene_id, kind, a, b, c, d, e, f))
QOZ_PHYSX3_CREATOR(create_actor_box,
                   (int scene_id, int* actor_id, float a, float b, float c, float d, float e,
                    float f, float g, int kind, float h, float i, float j),
                   actor_id, (scene_id, kind, a, b, c, d, e, f, g, h, i, j))

QOZ_API int qoz_physx3_create_actor_mesh(int scene_id, int* actor_id, int mesh_id, int flag,
                                         float a, float b, float c, float d, int kind)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        auto* mesh = capi::node_as<vyk::Mesh>(0, mesh_id, vyk::NODE_TYPE_MESH);
        // Leaving here keeps *actor_id as the caller had it and creates no actor.
        if (!mesh)
            return false;
        // The argument order differs from the script's: the int flag becomes a bool after the
        // scene, and kind moves ahead of the four floats.
        const int id = physics.create_actor_mesh(scene_id, flag != 0, mesh, kind, a, b, c, d);
        // The id is optional. With a null pointer the actor is still created and the answer is
        // still 1, but the caller does not learn its id.
        if (actor_id)
            *actor_id = id;
        return true;
    });
}

// The answer is the plug-in's own bool, unlike the creators above, which answer 1 once the plug-in
// was called.
QOZ_PHYSX3_PASSED(kill_actor, (int actor_id), (actor_id))

// ---- Poses set and read ----

QOZ_PHYSX3_CALLED(set_actor_position, (int actor_id, float x, float y, float z),
                  (actor_id, vyk::vec4(x, y, z, 1.0f)))
QOZ_API int qoz_physx3_set_actor_euler_angles(int actor_id, float x, float y, float z)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // The plug-in takes orientations as quaternions, so the angles, in degrees, are converted
        // first. Angles of 0, 0, 0 give no rotation.
        physics.set_actor_orientation(actor_id, rotation_of(x, y, z));
        return true;
    });
}
// The scalar part comes last, so no rotation is 0, 0, 0, 1. The four values go on as given,
// without being normalized here.
QOZ_PHYSX3_CALLED(set_actor_orientation, (int actor_id, float x, float y, float z, float w),
                  (actor_id, vyk::quat(x, y, z, w)))
QOZ_PHYSX3_CALLED(set_actor_transform,
                  (int actor_id, float px, float py, float pz, float qx, float qy, float qz,
                   float qw),
                  (actor_id, vyk::vec4(px, py, pz, 1.0f), vyk::quat(qx, qy, qz, qw)))

QOZ_API int qoz_physx3_get_actor_position(int actor_id, float* x, float* y, float* z)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // Starting at the origin gives the caller defined numbers even when the plug-in writes
        // nothing, in which case the answer is still 1.
        vyk::vec4 position(0.0f, 0.0f, 0.0f, 1.0f);
        physics.get_actor_position(actor_id, position);
        // The caller has no pointer for w, so null takes its place.
        capi::put_all(position, x, y, z, nullptr);
        return true;
    });
}

QOZ_API int qoz_physx3_get_actor_orientation(int actor_id, float* x, float* y, float* z, float* w)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        vyk::quat orientation;
        physics.get_actor_orientation(actor_id, orientation);
        // put_all works on a vec4, so the quaternion is repacked in the order x, y, z, w. That is
        // the order qoz_physx3_set_actor_orientation takes, so values read here can be fed
        // straight back.
        capi::put_all(vyk::vec4(orientation.x, orientation.y, orientation.z, orientation.w), x, y,
                      z, w);
        return true;
    });
}

// ---- Poses onto objects ----

QOZ_API int qoz_physx3_apply_actor_transform(int actor_id, int object_id)
{
    return with_object(object_id, [&](vyk::PhysX3Plugin& physics, vyk::Object& target) {
        const Pose pose = pose_of(physics, actor_id);
        vyk::mat4 matrix;
        // The rotation goes in first and the translation after it, so the position has the last
        // word in the matrix.
        matrix.from_quat(pose.orientation);
        matrix.set_translate(pose.position.x, pose.position.y, pose.position.z);
        // The object gets the pose twice, as a matrix and as its parts. Both come from the one
        // Pose read above and must go on describing the same placement.
        target.set_transform_v2(matrix, pose.position, pose.orientation);
    });
}

QOZ_API int qoz_physx3_apply_actor_transform_v2(int actor_id, int object_id)
{
    return with_object(object_id, [&](vyk::PhysX3Plugin& physics, vyk::Object& target) {
        // A plug-in that fills nothing leaves a zero matrix, which hides the object.
        float matrix[16] = {};
        // One call fetches the whole pose as sixteen floats, where the first variant builds the
        // matrix from a position and a quaternion.
        physics.get_actor_transform(actor_id, matrix);
        target.set_transform(matrix);
    });
}

QOZ_API void qoz_physx3_apply_actor_transform_v3(int actor_id, int object_id)
{
    // The result is dropped because this variant returns nothing, so a caller that needs to know
    // whether the object was found has to use v2.
    qoz_physx3_apply_actor_transform_v2(actor_id, object_id);
}

QOZ_API int qoz_physx3_apply_actor_transform_with_scale(int actor_id, int object_id, float sx,
                                                        float sy, float sz)
{
    return with_object(object_id, [&](vyk::PhysX3Plugin& physics, vyk::Object& target) {
        const Pose pose = pose_of(physics, actor_id);
        // The simulation runs at scale 1, so the scaled object sits at the scaled position.
        target.set_scale(sx, sy, sz);
        // Each axis is scaled by its own factor: an actor at (2, 3, 4) with scale (10, 10, 1) puts
        // the object at (20, 30, 4). The orientation is passed on unscaled.
        target.set_position(pose.position.x * sx, pose.position.y * sy, pose.position.z * sz);
        target.set_orientation(pose.orientation);
    });
}

// The object id comes first here and the actor id second, the reverse of the apply functions
// above.
QOZ_API int qoz_physx3_actor_set_kinematic_target_transform(int object_id, int actor_id)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // The lookup is done by hand instead of through with_object, which would answer true
        // whatever the plug-in said about the target pose.
        vyk::Object* source = object(object_id);
        if (!source)
            return false;
        // The absolute transform is used because the simulation knows nothing of the engine's node
        // hierarchy.
        const vyk::mat4 transform = source->get_absolute_transform();
        vyk::quat orientation;
        transform.to_quat(orientation);
        // Elements 12 to 14 hold the translation: a matrix that only moves by (5, 0, 2) has m[12]
        // = 5, m[13] = 0 and m[14] = 2.
        const vyk::vec4 position(transform.m[12], transform.m[13], transform.m[14], 1.0f);
        return physics.actor_set_kinematic_target_pose(actor_id, position, orientation);
    });
}

// ---- Actor settings ----

QOZ_PHYSX3_PASSED(actor_set_kinematic_target,
                  (int actor_id, float a, float b, float c, float d, float e, float f),
                  (actor_id, a, b, c, d, e, f))
QOZ_PHYSX3_PASSED(actor_set_kinematic_target_v2,
                  (int actor_id, float a, float b, float c, float d, float e, float f, float g),
                  (actor_id, a, b, c, d, e, f, g))
QOZ_PHYSX3_PASSED(actor_set_kinematic_state, (int actor_id, bool state), (actor_id, state))
QOZ_PHYSX3_PASSED(actor_set_gravity_state, (int actor_id, bool state), (actor_id, state))
QOZ_PHYSX3_PASSED(actor_set_sleep_threshold, (int actor_id, float threshold),
                  (actor_id, threshold))
QOZ_PHYSX3_PASSED(actor_get_sleep_threshold, (int actor_id, float* threshold),
                  (actor_id, threshold))

QOZ_API int qoz_physx3_actor_is_sleeping(int actor_id, int* sleeping)
{
    // The state has nowhere to go without the pointer, so the plug-in is not asked.
    if (!sleeping)
        return 0;
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // Two answers are in play: the returned 1 or 0 is the plug-in's bool for the query, while
        // the state itself goes through the pointer. A return of 1 alone does not mean that the
        // actor sleeps.
        return physics.actor_is_sleeping(actor_id, sleeping);
    });
}

// From here to the end, each function passes its arguments on unchanged and answers with the
// plug-in's bool.
QOZ_PHYSX3_PASSED(actor_put_to_sleep, (int actor_id), (actor_id))
QOZ_PHYSX3_PASSED(actor_wake_up, (int actor_id, float time), (actor_id, time))
QOZ_PHYSX3_PASSED(actor_set_linear_damping, (int actor_id, float damping), (actor_id, damping))
QOZ_PHYSX3_PASSED(actor_set_angular_damping, (int actor_id, float damping), (actor_id, damping))
QOZ_PHYSX3_PASSED(actor_set_linear_velocity, (int actor_id, float x, float y, float z),
                  (actor_id, x, y, z))
QOZ_PHYSX3_PASSED(actor_set_angular_velocity, (int actor_id, float x, float y, float z),
                  (actor_id, x, y, z))
QOZ_PHYSX3_PASSED(actor_add_force, (int actor_id, float x, float y, float z), (actor_id, x, y, z))
QOZ_PHYSX3_PASSED(actor_add_force_at_position,
                  (int actor_id, float fx, float fy, float fz, float px, float py, float pz),
                  (actor_id, fx, fy, fz, px, py, pz))
