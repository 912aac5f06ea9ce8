#include "core/base/trackball.h"

#include <cmath>
#include <iostream>

namespace vyk {

Trackball::Trackball(float radius_, int32_t width, int32_t height) { set(radius_, width, height); }

void Trackball::set(float radius_, int32_t width, int32_t height)
{
    radius = radius_;
    setScreenSize(width, height);
}

void Trackball::setScreenSize(int32_t width, int32_t height)
{
    screen_width = width;
    screen_height = height;
    half_width = static_cast<float>(width) * 0.5f;
    half_height = static_cast<float>(height) * 0.5f;
}

vec3 Trackball::getVector(int32_t x, int32_t y) const
{
    if (radius == 0.0f || screen_width == 0 || screen_height == 0)
        return vec3();
    const float mx = static_cast<float>(x) - half_width;
    const float my = half_height - static_cast<float>(y);
    return mode == PROJECT ? getVectorWithProject(mx, my) : getVectorWithArc(mx, my);
}

vec3 Trackball::getVectorWithArc(float mx, float my) const
{
    // The distance from the centre is an arc length on the sphere.
    const float a = std::atan2(my, mx);
    const float b = std::sqrt(mx * mx + my * my) / radius;
    return vec3(radius * std::sin(b) * std::cos(a), radius * std::sin(b) * std::sin(a), radius * std::cos(b));
}

vec3 Trackball::getVectorWithProject(float mx, float my) const
{
    const float r2 = radius * radius;
    const float d2 = mx * mx + my * my;
    if (d2 <= r2 * 0.5f)
        return vec3(mx, my, std::sqrt(r2 - d2));

    // Beyond the sphere the point rides the hyperbolic sheet z = (r²/2) / d, rescaled to length r.
    const float z = (r2 * 0.5f) / std::sqrt(d2);
    const float rest = r2 - z * z;
    if (mx == 0.0f)
        return vec3(0.0f, std::copysign(std::sqrt(rest), my), z);
    const float slope = my / mx;
    const float x = std::copysign(std::sqrt(rest / (1.0f + slope * slope)), mx);
    return vec3(x, slope * x, z);
}

vec3 Trackball::getUnitVector(int32_t x, int32_t y) const
{
    vec3 v = getVector(x, y);
    v.normalize();
    return v;
}

quat Trackball::getRotationQuaternion(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    const vec3 to = getUnitVector(x1, y1);
    const vec3 from = getUnitVector(x2, y2);
    quat q;
    q.from_vector_rotation(vec4(from.x, from.y, from.z, 0.0f), vec4(to.x, to.y, to.z, 0.0f));
    return q;
}

namespace {

float clamp_inside(float v, float half)
{
    if (v <= -half)
        return 1.0f - half;
    if (v >= half)
        return half - 1.0f;
    return v;
}

}  // namespace

float Trackball::clampX(float x) const { return clamp_inside(x, half_width); }
float Trackball::clampY(float y) const { return clamp_inside(y, half_height); }

void Trackball::printSelf() const
{
    std::cout << "===== Trackball =====\n"
              << "     Radius: " << radius << "\n"
              << "Screen Size: (" << screen_width << ", " << screen_height << ")\n"
              << "       Mode: " << (mode != ARC ? "PROJECT\n" : "ARC\n") << std::endl;
}

}  // namespace vyk
