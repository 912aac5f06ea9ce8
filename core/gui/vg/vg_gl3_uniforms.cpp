#include "core/gui/vg/vg_gl3_uniforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vyk {

namespace {

const int SCISSOR_MATRIX = 0;
const int PAINT_MATRIX = 3;
const int INNER_COLOUR = 6;
const int OUTER_COLOUR = 7;
const int SCISSOR_SHAPE = 8;
const int PAINT_SHAPE = 9;
const int COVERAGE = 10;

float* vec4_at(VgGL3Uniforms& u, int index) { return u.data + 4 * index; }

// The inverse of the 2 x 3 transform [a b c d e f] (x' = a x + c y + e, y' = b x + d y + f);
// a singular one gives the identity, as nothing it maps to has an area anyway.
void invert(const float* t, float* inverse)
{
    const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
    if (std::fabs(det) < 1e-6) {
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        std::memcpy(inverse, identity, sizeof identity);
        return;
    }
    const double inv = 1.0 / det;
    inverse[0] = static_cast<float>(t[3] * inv);
    inverse[1] = static_cast<float>(-t[1] * inv);
    inverse[2] = static_cast<float>(-t[2] * inv);
    inverse[3] = static_cast<float>(t[0] * inv);
    inverse[4] = static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * inv);
    inverse[5] = static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * inv);
}

// Three columns of the 3 x 3 matrix of a 2 x 3 transform, from vector `first` on.
void write_matrix(VgGL3Uniforms& u, int first, const float* t)
{
    const float columns[3][4] = {{t[0], t[1], 0, 0}, {t[2], t[3], 0, 0}, {t[4], t[5], 1, 0}};
    std::memcpy(vec4_at(u, first), columns, sizeof columns);
}

void write_premultiplied(VgGL3Uniforms& u, int index, const NVGcolor& c)
{
    const float colour[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    std::memcpy(vec4_at(u, index), colour, sizeof colour);
}

void write_scissor(VgGL3Uniforms& u, const VgScissor& scissor, float fringe)
{
    float* shape = vec4_at(u, SCISSOR_SHAPE);
    if (scissor.extent[0] < 0.0f) {
        // A zero matrix puts every pixel at the centre of a box one unit wide: all inside.
        const float zero[6] = {0, 0, 0, 0, 0, 0};
        write_matrix(u, SCISSOR_MATRIX, zero);
        shape[0] = shape[1] = shape[2] = shape[3] = 1.0f;
        return;
    }
    float inverse[6];
    invert(scissor.xform, inverse);
    write_matrix(u, SCISSOR_MATRIX, inverse);
    const float* t = scissor.xform;
    const float pixel = fringe > 0.0f ? fringe : 1.0f;
    shape[0] = scissor.extent[0];
    shape[1] = scissor.extent[1];
    // Scissor units to device pixels along each of its axes.
    shape[2] = std::sqrt(t[0] * t[0] + t[1] * t[1]) / pixel;
    shape[3] = std::sqrt(t[2] * t[2] + t[3] * t[3]) / pixel;
}

void write_paint(VgGL3Uniforms& u, const NVGpaint& paint)
{
    float inverse[6];
    invert(paint.xform, inverse);
    write_matrix(u, PAINT_MATRIX, inverse);
    write_premultiplied(u, INNER_COLOUR, paint.innerColor);
    write_premultiplied(u, OUTER_COLOUR, paint.outerColor);
    float* shape = vec4_at(u, PAINT_SHAPE);
    shape[0] = paint.extent[0];
    shape[1] = paint.extent[1];
    shape[2] = paint.radius;
    // A zero feather would divide by zero: the ramp becomes a hard edge.
    shape[3] = std::max(paint.feather, 1e-4f);
}

VgGL3Uniforms common(const NVGpaint& paint, const VgScissor& scissor, float fringe)
{
    VgGL3Uniforms u;
    std::memset(u.data, 0, sizeof u.data);
    write_scissor(u, scissor, fringe);
    write_paint(u, paint);
    return u;
}

}  // namespace

VgGL3Uniforms VgGL3Uniforms::for_paint(const NVGpaint& paint, const VgScissor& scissor, float fringe,
                                       float stroke_mult, float stroke_threshold)
{
    VgGL3Uniforms u = common(paint, scissor, fringe);
    float* coverage = vec4_at(u, COVERAGE);
    coverage[0] = stroke_mult;
    coverage[1] = stroke_threshold;
    coverage[2] = 0.0f;
    return u;
}

VgGL3Uniforms VgGL3Uniforms::for_texture(const NVGpaint& paint, const VgScissor& scissor, float fringe)
{
    VgGL3Uniforms u = common(paint, scissor, fringe);
    float* coverage = vec4_at(u, COVERAGE);
    coverage[0] = 1.0f;
    coverage[1] = -1.0f;
    coverage[2] = 1.0f;
    return u;
}

}  // namespace vyk
