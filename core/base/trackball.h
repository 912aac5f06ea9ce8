// A virtual trackball: window positions mapped onto a sphere centred in the
// window, and the rotation between two positions, for mouse-driven turning.
#pragma once

#include <cstdint>

#include "core/base/quat.h"
#include "core/base/vec3.h"

namespace vyk {

class Trackball {
public:
    enum MODE : int32_t { ARC = 0, PROJECT = 1 };

    // Everything zero: every position maps to the zero vector.
    Trackball() = default;
    Trackball(float radius_, int32_t width, int32_t height);

    // The mode is left as it is.
    void set(float radius_, int32_t width, int32_t height);
    void setScreenSize(int32_t width, int32_t height);

    // Window position (rows growing downwards) to a point on or near the sphere.
    vec3 getVector(int32_t x, int32_t y) const;
    // From coordinates relative to the centre, y upwards.
    vec3 getVectorWithArc(float mx, float my) const;
    vec3 getVectorWithProject(float mx, float my) const;
    vec3 getUnitVector(int32_t x, int32_t y) const;
    // The rotation that turns the direction of (x2, y2) into that of (x1, y1).
    quat getRotationQuaternion(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;

    // Keeps a relative coordinate one pixel inside the half size.
    float clampX(float x) const;
    float clampY(float y) const;

    void printSelf() const;

    float radius = 0.0f;
    int32_t screen_width = 0;
    int32_t screen_height = 0;
    float half_width = 0.0f;
    float half_height = 0.0f;
    int32_t mode = ARC;
};

}  // namespace vyk
