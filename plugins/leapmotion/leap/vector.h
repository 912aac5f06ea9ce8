// A tracking vector in the device's millimetre space (y up, z towards the user), and the
// angles the plug-in reads from directions and normals.
#pragma once

namespace Leap {

class Vector {
public:
    Vector() = default;
    Vector(float x, float y, float z) : x(x), y(y), z(z) {}

    // In radians: about the x axis from the forward direction (−z) ...
    float pitch() const;
    // ... about the y axis from the forward direction ...
    float yaw() const;
    // ... and about the z axis from the downward direction (−y), as a palm normal points.
    float roll() const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace Leap
