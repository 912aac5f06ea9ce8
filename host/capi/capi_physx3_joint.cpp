// The physics functions of joints between two actors.
#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_common.h"

namespace {

namespace capi = qoz::capi;
using capi::physx3::rotation_of;
using capi::physx3::vector_of;
using capi::physx3::with_physics;

}  // namespace

// The two actors name the scene the joint lives in, so the scene id is not handed on.
QOZ_API int qoz_physx3_joint_create(int, int* joint_id, int first_actor_id, int second_actor_id,
                                    const float* first_position, const float* first_angles,
                                    int type, const float* second_position,
                                    const float* second_angles)
{
    // Three floats are read from each: a missing one would be read through null.
    if (!first_position || !first_angles || !second_position || !second_angles)
        return 0;
    // The arrays were tested before this point, so a missing one creates no joint and leaves
    // *joint_id untouched, just as a missing plug-in does.
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // Each actor gets a frame of its own, made of a position with w = 1 and a rotation from
        // angles in degrees. Angles {0, 90, 0}, for example, become a quarter turn. The type sits
        // between the two frames, so keep the argument order when changing this call.
        const int id = physics.joint_create(
            first_actor_id, second_actor_id, vector_of(first_position, 1.0f),
            rotation_of(first_angles[0], first_angles[1], first_angles[2]), type,
            vector_of(second_position, 1.0f),
            rotation_of(second_angles[0], second_angles[1], second_angles[2]));
        // The id is optional: with null the joint is still created and the answer is still 1,
        // which reports the call and not the value of the id.
        if (joint_id)
            *joint_id = id;
        return true;
    });
}

// The functions from here on answer with the plug-in's bool, so unlike in the creator above, a 0
// can also come from the plug-in itself.
QOZ_PHYSX3_PASSED(joint_kill, (int joint_id), (joint_id))
QOZ_PHYSX3_PASSED(joint_kill_all, (), ())
QOZ_PHYSX3_PASSED(joint_set_break_force, (int joint_id, float force, float torque),
                  (joint_id, force, torque))
QOZ_PHYSX3_PASSED(joint_distance_set_distances, (int joint_id, float a, float b),
                  (joint_id, a, b))
QOZ_PHYSX3_PASSED(joint_distance_set_spring, (int joint_id, float a, float b), (joint_id, a, b))
QOZ_PHYSX3_PASSED(joint_prismatic_set_limits, (int joint_id, float a, float b, float c),
                  (joint_id, a, b, c))
QOZ_PHYSX3_PASSED(joint_revolute_set_rotational_limits, (int joint_id, float a, float b, float c),
                  (joint_id, a, b, c))
QOZ_PHYSX3_PASSED(joint_revolute_set_angular_limits,
                  (int joint_id, float a, float b, float c, float d, float e, float f, float g),
                  (joint_id, a, b, c, d, e, f, g))
QOZ_PHYSX3_PASSED(joint_set_motor_params, (int joint_id, float a, float b, bool c, bool d),
                  (joint_id, a, b, c, d))
QOZ_PHYSX3_PASSED(joint_spherical_set_limit_cone, (int joint_id, float a, float b, float c),
                  (joint_id, a, b, c))
