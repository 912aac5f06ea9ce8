// What the physics functions share: the plug-in in the core's physics slot, the two shapes of
// function over it (the plug-in's bool passed on, or 1 once it was called), and the script
// values turned into the plug-in's vectors.
#pragma once

#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "host/capi/capi_lookup.h"
#include "host/plugin_api/physx3_plugin.h"

namespace qoz {
namespace capi {
namespace physx3 {

// What `call` answers with the plug-in, as 1 or 0; 0 without it.
template <class Call>
int with_physics(Call call)
{
    vyk::PhysX3Plugin* physics = physx3_plugin();
    return physics && call(*physics) ? 1 : 0;
}

// (a[0], a[1], a[2], w).
inline vyk::vec4 vector_of(const float* a, float w) { return vyk::vec4(a[0], a[1], a[2], w); }

// The rotation of three Euler angles in degrees.
inline vyk::quat rotation_of(float x, float y, float z)
{
    vyk::quat q;
    q.from_euler(x, y, z);
    return q;
}

}  // namespace physx3
}  // namespace capi
}  // namespace qoz

// A function that answers the operation of its name as 1 or 0.
#define QOZ_PHYSX3_PASSED(name, params, args)                                                   \
    QOZ_API int qoz_physx3_##name params                                                        \
    {                                                                                           \
        return qoz::capi::physx3::with_physics(                                                 \
            [&](vyk::PhysX3Plugin& physics) { return physics.name args; });                    \
    }

// A function that answers 1 once the operation of its name was called.
#define QOZ_PHYSX3_CALLED(name, params, args)                                                   \
    QOZ_API int qoz_physx3_##name params                                                        \
    {                                                                                           \
        return qoz::capi::physx3::with_physics([&](vyk::PhysX3Plugin& physics) {                \
            physics.name args;                                                                  \
            return true;                                                                        \
        });                                                                                     \
    }

// A creator: the plug-in's id through the pointer when there is one; 1.
#define QOZ_PHYSX3_CREATOR(name, params, out, args)                                             \
    QOZ_API int qoz_physx3_##name params                                                        \
    {                                                                                           \
        return qoz::capi::physx3::with_physics([&](vyk::PhysX3Plugin& physics) {                \
            const int id = physics.name args;                                                   \
            if (out)                                                                            \
                *out = id;                                                                      \
            return true;                                                                        \
        });                                                                                     \
    }
