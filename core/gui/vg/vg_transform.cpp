// 2D affine transforms: the context's state, paints and scissors all carry one.
#include "core/gui/vg/vg_transform.h"

#include <cmath>

namespace vyk {

void vg_xform_identity(float* t)
{
    t[0] = 1.0f;
    t[1] = 0.0f;
    t[2] = 0.0f;
    t[3] = 1.0f;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void vg_xform_translate(float* t, float tx, float ty)
{
    vg_xform_identity(t);
    t[4] = tx;
    t[5] = ty;
}

void vg_xform_scale(float* t, float sx, float sy)
{
    vg_xform_identity(t);
    t[0] = sx;
    t[3] = sy;
}

// The angle is in radians and turns the x axis towards the y axis: a quarter turn takes (1, 0) to
// (0, 1).
void vg_xform_rotate(float* t, float angle)
{
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    t[0] = cs;
    t[1] = sn;
    t[2] = -sn;
    t[3] = cs;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void vg_xform_multiply(float* t, const float* s)
{
    // The new a, c and e wait in locals because the lines below still read the old ones. s must
    // not be t, whose elements change while s is being read.
    const float a = t[0] * s[0] + t[1] * s[2];
    const float c = t[2] * s[0] + t[3] * s[2];
    const float e = t[4] * s[0] + t[5] * s[2] + s[4];
    t[1] = t[0] * s[1] + t[1] * s[3];
    t[3] = t[2] * s[1] + t[3] * s[3];
    t[5] = t[4] * s[1] + t[5] * s[3] + s[5];
    t[0] = a;
    t[2] = c;
    t[4] = e;
}

// The order matters: with t a scale by 2 and s a move by 5, x = 1 goes to 6 and then 12, where
// multiply would give 2 and then 7.
void vg_xform_premultiply(float* t, const float* s)
{
    float product[6];
    for (int i = 0; i < 6; ++i)
        product[i] = s[i];
    vg_xform_multiply(product, t);
    for (int i = 0; i < 6; ++i)
        t[i] = product[i];
}

bool vg_xform_inverse(float* inv, const float* t)
{
    // Worked out in double, since the two float products may nearly cancel. A uniform scale below
    // 0.001 falls under the limit.
    const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
    // A scale this small has already lost every point to one place: nothing maps back.
    if (std::fabs(det) < 1e-6) {
        vg_xform_identity(inv);
        return false;
    }
    const double invdet = 1.0 / det;
    // All of t is copied before inv is written, so both may be the same array.
    const double a = t[0], b = t[1], c = t[2], d = t[3], e = t[4], f = t[5];
    inv[0] = static_cast<float>(d * invdet);
    inv[2] = static_cast<float>(-c * invdet);
    inv[4] = static_cast<float>((c * f - d * e) * invdet);
    inv[1] = static_cast<float>(-b * invdet);
    inv[3] = static_cast<float>(a * invdet);
    inv[5] = static_cast<float>((b * e - a * f) * invdet);
    return true;
}

void vg_xform_point(float* dx, float* dy, const float* t, float sx, float sy)
{
    *dx = sx * t[0] + sy * t[2] + t[4];
    *dy = sx * t[1] + sy * t[3] + t[5];
}

// Takes the lengths of the transformed unit axes, so rotation and mirroring do not change it;
// scales 2 and 4 give 3.
float vg_xform_average_scale(const float* t)
{
    const float sx = std::sqrt(t[0] * t[0] + t[1] * t[1]);
    const float sy = std::sqrt(t[2] * t[2] + t[3] * t[3]);
    return (sx + sy) * 0.5f;
}

}  // namespace vyk
