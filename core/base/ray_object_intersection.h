// What a ray cast against a mesh found.
#pragma once

#include <cstdint>

#include "core/base/ray.h"
#include "core/base/vec4.h"

namespace vyk {

class Object;

struct RayObjectIntersection {
    // For the caller's own use: the cast neither reads nor writes it.
    Ray ray;
    // The mesh hit; not owned.
    Object* object = nullptr;
    // x, y, z of the hit; w is never written.
    vec4 point;
    // The ray parameter of the hit kept.
    float distance = 0.0f;
    // In a flat triangle list, the triangle's number.
    uint64_t face_index = 0;
    // Set by the caller: stop at the first face hit instead of looking for the nearest.
    bool first_hit_only = false;
    bool hit = false;
};

}  // namespace vyk
