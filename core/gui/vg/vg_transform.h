// 2D affine transforms as six floats [a b c d e f]: x' = a x + c y + e, y' = b x + d y + f.
#pragma once

namespace vyk {

void vg_xform_identity(float* t);
void vg_xform_translate(float* t, float tx, float ty);
void vg_xform_scale(float* t, float sx, float sy);
void vg_xform_rotate(float* t, float angle);
// t = t * s: s applied after t.
void vg_xform_multiply(float* t, const float* s);
// t = s * t: s applied before t.
void vg_xform_premultiply(float* t, const float* s);
// False (inv the identity) when t cannot be inverted.
bool vg_xform_inverse(float* inv, const float* t);
void vg_xform_point(float* dx, float* dy, const float* t, float sx, float sy);
// The mean of the two axes' scale factors.
float vg_xform_average_scale(const float* t);

}  // namespace vyk
