// The engine's static math helpers: random numbers, interpolation and size alignment
// (math.cpp), and geometric queries: rays against triangles, spheres and boxes, a point's
// distance to a line, and the window position of a 3D point (math_queries.cpp).
#pragma once

#include <cstdint>

namespace vyk {

class Viewport;
struct mat4;
struct vec4;

class Math {
public:
    // Angles given to the engine are degrees; these are the factors every math type uses.
    static constexpr float DEG_TO_RAD = 0.017453292f;
    static constexpr float HALF_DEG_TO_RAD = 0.008726646f;
    static constexpr float RAD_TO_DEG = 57.29578f;

    // ---- Random numbers, on the process-wide C library generator ----
    static void srnd(unsigned int seed);
    // rand() · 2^-31 scales the range; in single precision the largest rand() rounds
    // up to 2^31, so the upper end itself can come out.
    static float rnd(float max);
    static float rnd(float a, float b);

    // ---- Scalars ----
    static float lerp(float a, float b, float t);
    static uint64_t mini(uint64_t a, uint64_t b);
    // mask = alignment − 1 for a power-of-two alignment: the next multiple at or above size.
    static uint32_t get_aligned_size(uint32_t size, uint32_t mask);

    // ---- Geometric queries (math_queries.cpp). Vectors are read over x, y, z unless said ----
    // The line origin + t·direction against the triangle, edges and corners included; t may be
    // negative. *t (when not null) receives the line parameter even on a miss. A line parallel
    // to the triangle's plane never hits.
    static bool ray_triangle_intersection(const vec4& origin, const vec4& direction, const vec4& p0,
                                          const vec4& p1, const vec4& p2, float* t);
    // Whether the line meets the sphere, in front of the origin or behind it. A zero direction
    // is no line: false.
    static bool check_ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& center,
                                              float radius);
    // As the check; on a hit *t is the nearer root (negative for a sphere behind the origin)
    // and *point's x, y, z the point there, its w left. Null outputs are skipped.
    static bool ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& center,
                                        float radius, float* t, vec4* point);
    // The ray (not the line) against the axis-aligned box; an origin inside answers true.
    static bool check_ray_aabb_intersection(const vec4& origin, const vec4& direction, const vec4& box_min,
                                            const vec4& box_max);
    // line_direction has unit length.
    static float distance_point_line(const vec4& line_point, const vec4& line_direction, const vec4& point);
    // Window position of point (its w used) under the whole model-view-projection matrix: x and
    // y in the viewport with y growing upwards, z the depth in 0..1; out's w is left. False, and
    // out untouched, for a null out or a point whose clip w is 0 (the eye plane has no window
    // position).
    static bool project_3d_to_2d(const mat4& matrix, const Viewport& viewport, const vec4& point, vec4* out);
    // The same under a × b × c: projection, view and model in that order.
    static bool project_3d_to_2d_v2(const mat4& a, const mat4& b, const mat4& c, const Viewport& viewport,
                                    const vec4& point, vec4* out);
};

void _swap(float& a, float& b);

}  // namespace vyk
