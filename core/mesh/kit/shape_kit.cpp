// Our parametric-shape layer: the solids, the subdivided sphere and the rock built on it, the
// parametric grids (sphere, trefoil knot, Klein bottle) and the operations on finished shapes.
#include "core/base/math_constants.h"
#include "core/mesh/kit/shape_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vyk {
namespace kit {

namespace {

using Point = std::array<float, 3>;
using Triangle = std::array<uint32_t, 3>;

Point point_of(const Shape& shape, uint64_t k)
{
    return {shape.points[3 * k], shape.points[3 * k + 1], shape.points[3 * k + 2]};
}

void set_point(std::vector<float>& values, uint64_t k, const Point& p)
{
    values[3 * k] = p[0];
    values[3 * k + 1] = p[1];
    values[3 * k + 2] = p[2];
}

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A zero vector stays zero: a point without a direction gets no normal rather than NaNs.
Point normalised(const Point& p)
{
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (length == 0.0f)
        return p;
    return {p[0] / length, p[1] / length, p[2] / length};
}

bool indices_valid(const Shape& shape)
{
    const uint64_t count = shape.num_points();
    return std::all_of(shape.triangles.begin(), shape.triangles.end(),
                       [count](uint32_t index) { return index < count; });
}

// Every index names a point, and normals and texture coordinates, when present, cover the points.
bool well_formed(const Shape& shape)
{
    const uint64_t count = shape.num_points();
    if (!shape.normals.empty() && shape.normals.size() != 3 * count)
        return false;
    if (!shape.uvs.empty() && shape.uvs.size() != 2 * count)
        return false;
    return indices_valid(shape);
}

// Appends point k's `width` values of `from`, when `from` has any.
void append_values(std::vector<float>& to, const std::vector<float>& from, uint64_t k, int width)
{
    if (!from.empty())
        to.insert(to.end(), from.data() + width * k, from.data() + width * (k + 1));
}

// ---- Solids ------------------------------------------------------------------------------

template <size_t P, size_t T>
ShapePtr create_solid(const Point (&points)[P], const Triangle (&triangles)[T], bool on_unit_sphere)
{
    ShapePtr shape = allocate_shape(P, T, false, false);
    if (!shape)
        return nullptr;
    for (size_t k = 0; k < P; ++k)
        set_point(shape->points, k, on_unit_sphere ? normalised(points[k]) : points[k]);
    for (size_t t = 0; t < T; ++t)
        std::copy(triangles[t].begin(), triangles[t].end(), shape->triangles.begin() + 3 * t);
    return shape;
}

const float GOLDEN = 1.618034f;

const Triangle ICOSAHEDRON_TRIANGLES[20] = {
    {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
    {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};

// The two corners that follow `corner` round the triangle, when the triangle has it.
bool corners_after(const Triangle& t, uint32_t corner, uint32_t& next, uint32_t& after)
{
    for (int k = 0; k < 3; ++k) {
        if (t[k] == corner) {
            next = t[(k + 1) % 3];
            after = t[(k + 2) % 3];
            return true;
        }
    }
    return false;
}

// The five icosahedron triangles round `corner`, in turn counter-clockwise seen from outside:
// each one shares with the next the edge from the corner to its last other point.
std::array<uint32_t, 5> triangles_round(uint32_t corner)
{
    std::array<uint32_t, 5> ring{};
    uint32_t next = 0;
    uint32_t after = 0;
    uint32_t current = 0;
    while (!corners_after(ICOSAHEDRON_TRIANGLES[current], corner, next, after))
        ++current;
    for (auto& slot : ring) {
        slot = current;
        const uint32_t shared = after;
        current = 0;
        while (!corners_after(ICOSAHEDRON_TRIANGLES[current], corner, next, after) || next != shared)
            ++current;
    }
    return ring;
}

// ---- Subdivided sphere -------------------------------------------------------------------

constexpr int MOST_COUNTED_SUBDIVISIONS = 16;


using Midpoints = std::unordered_map<uint64_t, uint32_t>;

uint32_t midpoint(Shape& shape, Midpoints& midpoints, uint32_t a, uint32_t b)
{
    const uint64_t key = (uint64_t{std::min(a, b)} << 32) | std::max(a, b);
    const auto found = midpoints.find(key);
    if (found != midpoints.end())
        return found->second;
    const Point pa = point_of(shape, a);
    const Point pb = point_of(shape, b);
    const Point middle = normalised({pa[0] + pb[0], pa[1] + pb[1], pa[2] + pb[2]});
    const auto index = static_cast<uint32_t>(shape.num_points());
    shape.points.insert(shape.points.end(), middle.begin(), middle.end());
    midpoints.emplace(key, index);
    return index;
}

// Each triangle becomes its three corner triangles and the middle one; the midpoint of an
// edge is made once, for whichever of its two triangles comes first.
void split_triangles(Shape& shape)
{
    Midpoints midpoints;
    midpoints.reserve(shape.triangles.size() / 2);
    std::vector<uint32_t> split;
    split.reserve(4 * shape.triangles.size());
    for (size_t t = 0; t < shape.triangles.size(); t += 3) {
        const uint32_t a = shape.triangles[t];
        const uint32_t b = shape.triangles[t + 1];
        const uint32_t c = shape.triangles[t + 2];
        const uint32_t ab = midpoint(shape, midpoints, a, b);
        const uint32_t bc = midpoint(shape, midpoints, b, c);
        const uint32_t ca = midpoint(shape, midpoints, c, a);
        split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    shape.triangles.swap(split);
}

// ---- Parametric grids --------------------------------------------------------------------

struct SurfacePoint {
    Point position;
    Point normal;
};

bool grid_fits(int slices, int stacks)
{
    if (slices < 3 || stacks < 3)
        return false;
    const ShapeCounts counts = grid_counts(slices, stacks);
    return counts.points <= MAX_SHAPE_COUNT && counts.triangles <= MAX_SHAPE_COUNT;
}

// Cell (i, j) spans points (i, j) to (i + 1, j + 1); its two triangles turn from the u
// direction to the v direction, so they face along dv x du, the side each surface's normal
// is chosen on.
void fill_grid_triangles(Shape& shape, uint32_t slices, uint32_t stacks)
{
    const uint32_t columns = slices + 1;
    uint64_t slot = 0;
    for (uint32_t j = 0; j < stacks; ++j) {
        for (uint32_t i = 0; i < slices; ++i) {
            const uint32_t p00 = j * columns + i;
            const uint32_t p10 = p00 + 1;
            const uint32_t p01 = p00 + columns;
            const uint32_t p11 = p01 + 1;
            for (uint32_t index : {p00, p11, p10, p00, p01, p11})
                shape.triangles[slot++] = index;
        }
    }
}

// `surface(u, v, i)` gives the point and unit normal at (u, v), i being the column.
template <class Surface>
ShapePtr create_grid(int slices, int stacks, const Surface& surface)
{
    if (!grid_fits(slices, stacks))
        return nullptr;
    const uint64_t columns = uint64_t(slices) + 1;
    ShapePtr shape = allocate_shape(columns * (uint64_t(stacks) + 1),
                                    2 * uint64_t(slices) * uint64_t(stacks), true, true);
    if (!shape)
        return nullptr;
    for (uint64_t j = 0; j <= uint64_t(stacks); ++j) {
        for (uint64_t i = 0; i < columns; ++i) {
            const uint64_t k = j * columns + i;
            const float u = float(i) / float(slices);
            const float v = float(j) / float(stacks);
            const SurfacePoint p = surface(u, v, i);
            set_point(shape->points, k, p.position);
            set_point(shape->normals, k, p.normal);
            shape->uvs[2 * k] = u;
            shape->uvs[2 * k + 1] = v;
        }
    }
    fill_grid_triangles(*shape, uint32_t(slices), uint32_t(stacks));
    return shape;
}

// ---- Trefoil knot ------------------------------------------------------------------------

using Vec = std::array<double, 3>;

Vec add(const Vec& a, const Vec& b, double scale = 1.0)
{
    return {a[0] + scale * b[0], a[1] + scale * b[1], a[2] + scale * b[2]};
}

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec unit(const Vec& a) { return add({0, 0, 0}, a, 1.0 / std::sqrt(dot(a, a))); }

// The knot's centre line for radius 1 and its direction there (never zero along it).
Vec trefoil_at(double t)
{
    return {(std::sin(t) + 2 * std::sin(2 * t)) / 3, (std::cos(t) - 2 * std::cos(2 * t)) / 3,
            -std::sin(3 * t) / 3};
}

Vec trefoil_tangent(double t)
{
    return unit({std::cos(t) + 4 * std::cos(2 * t), -std::sin(t) + 4 * std::sin(2 * t),
                 -3 * std::cos(3 * t)});
}

struct Frame {
    Vec tangent;
    Vec normal;
};

// Carries the normal to the next point of the line by two reflections, the first in the plane
// half-way between the points and the second lining the tangent up; this turns the frame as
// little as possible about the line.
Frame carry(const Frame& frame, double t, double next_t)
{
    const Vec step = add(trefoil_at(next_t), trefoil_at(t), -1.0);
    const double step_length2 = dot(step, step);
    const Vec reflected_normal = add(frame.normal, step, -2.0 * dot(step, frame.normal) / step_length2);
    const Vec reflected_tangent = add(frame.tangent, step, -2.0 * dot(step, frame.tangent) / step_length2);
    const Vec next_tangent = trefoil_tangent(next_t);
    const Vec lining = add(next_tangent, reflected_tangent, -1.0);
    const double lining_length2 = dot(lining, lining);
    if (lining_length2 < 1e-30)
        return {next_tangent, reflected_normal};
    return {next_tangent, add(reflected_normal, lining, -2.0 * dot(lining, reflected_normal) / lining_length2)};
}

Frame first_frame()
{
    const Vec tangent = trefoil_tangent(0.0);
    const Vec up{0, 0, 1};
    return {tangent, unit(add(up, tangent, -dot(up, tangent)))};
}

// Frames at columns 0 .. slices. Many small steps between columns keep the frame close to the
// rotation-minimising one however few columns there are; the turn it has gathered round the
// whole loop is then spread evenly back over the columns, so the last ring meets the first.
std::vector<Frame> closed_frames(int slices)
{
    const int steps_per_column = std::max(1, 4096 / slices);
    const double step = 2 * 3.141592653589793 / (double(slices) * steps_per_column);
    std::vector<Frame> frames(size_t(slices) + 1);
    frames[0] = first_frame();
    Frame frame = frames[0];
    for (int i = 0; i < slices; ++i) {
        for (int s = 0; s < steps_per_column; ++s) {
            const double t = step * (double(i) * steps_per_column + s);
            frame = carry(frame, t, t + step);
        }
        frames[size_t(i) + 1] = frame;
    }
    const Vec start = frames[0].normal;
    const double gathered = std::atan2(dot(cross(start, frame.normal), frames[0].tangent), dot(start, frame.normal));
    for (int i = 0; i <= slices; ++i) {
        const double turn = -gathered * i / slices;
        Frame& f = frames[size_t(i)];
        const Vec binormal = cross(f.tangent, f.normal);
        f.normal = unit(add(add({0, 0, 0}, f.normal, std::cos(turn)), binormal, std::sin(turn)));
    }
    return frames;
}

SurfacePoint knot_point(const Frame& frame, float u, float v, float radius)
{
    const Vec centre = trefoil_at(double(TWO_PI * u));
    const Vec binormal = cross(frame.tangent, frame.normal);
    const double angle = double(TWO_PI * v);
    const Vec out = add(add({0, 0, 0}, frame.normal, std::cos(angle)), binormal, std::sin(angle));
    const double tube = 0.1 * radius;
    SurfacePoint p;
    for (int a = 0; a < 3; ++a) {
        p.position[a] = float(radius * centre[a] + tube * out[a]);
        p.normal[a] = float(out[a]);
    }
    return p;
}

// ---- Klein bottle ------------------------------------------------------------------------

// The figure-8 immersion with a = 2: a figure-8 curve turning half a turn about its centre
// while the centre goes once round a circle; the normal comes from the exact derivatives.
SurfacePoint klein_point(float u, float v)
{
    constexpr float A = 2.0f;
    constexpr float SCALE = 1.0f / 3.0f;
    const float theta = TWO_PI * u;
    const float phi = TWO_PI * v;
    const float c = std::cos(theta / 2), s = std::sin(theta / 2);
    const float h = c * std::sin(phi) - s * std::sin(2 * phi);
    const float z = s * std::sin(phi) + c * std::sin(2 * phi);
    const float r = A + h;
    const float ct = std::cos(theta), st = std::sin(theta);
    const float dh_dtheta = -z / 2, dz_dtheta = h / 2;
    const float dh_dphi = c * std::cos(phi) - 2 * s * std::cos(2 * phi);
    const float dz_dphi = s * std::cos(phi) + 2 * c * std::cos(2 * phi);
    const Point d_theta{dh_dtheta * ct - r * st, dh_dtheta * st + r * ct, dz_dtheta};
    const Point d_phi{dh_dphi * ct, dh_dphi * st, dz_dphi};
    return {{SCALE * r * ct, SCALE * r * st, SCALE * z}, normalised(cross(d_phi, d_theta))};
}

// ---- Rock --------------------------------------------------------------------------------

// splitmix64: small, seedable and the same on every platform, unlike rand().
class Prng {
public:
    explicit Prng(int seed) : state_(uint64_t(uint32_t(seed))) {}
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [-1, 1).
    float signed_unit() { return float(next() >> 40) / float(1 << 23) - 1.0f; }

private:
    uint64_t state_;
};

// Value noise: random values in [-1, 1) at the points of an integer lattice, blended smoothly
// in between, so every blend stays within [-1, 1] too.
class ValueNoise {
public:
    explicit ValueNoise(int seed)
    {
        Prng prng(seed);
        for (float& value : values_)
            value = prng.signed_unit();
        for (int k = 0; k < 256; ++k)
            order_[k] = uint8_t(k);
        for (int k = 255; k > 0; --k)
            std::swap(order_[k], order_[prng.next() % uint64_t(k + 1)]);
    }

    float at(float x, float y, float z) const
    {
        const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
        const int ix = int(fx), iy = int(fy), iz = int(fz);
        const float wx = fade(x - fx), wy = fade(y - fy), wz = fade(z - fz);
        float planes[2];
        for (int dz = 0; dz < 2; ++dz) {
            const float near = lerp(lattice(ix, iy, iz + dz), lattice(ix + 1, iy, iz + dz), wx);
            const float far = lerp(lattice(ix, iy + 1, iz + dz), lattice(ix + 1, iy + 1, iz + dz), wx);
            planes[dz] = lerp(near, far, wy);
        }
        return lerp(planes[0], planes[1], wz);
    }

private:
    static float fade(float t) { return t * t * (3 - 2 * t); }
    static float lerp(float a, float b, float t) { return a + t * (b - a); }
    float lattice(int x, int y, int z) const
    {
        return values_[order_[(order_[(order_[x & 255] + y) & 255] + z) & 255]];
    }

    float values_[256];
    uint8_t order_[256];
};

// Three octaves over the unit sphere, the coarsest a few bumps across, weighted so the sum stays
// within [-1, 1].
float rock_noise(const ValueNoise& noise, const Point& direction)
{
    float sum = 0.0f;
    float weights = 0.0f;
    float frequency = 1.5f;
    float weight = 1.0f;
    for (int octave = 0; octave < 3; ++octave) {
        const float shift = 17.0f * float(octave);
        sum += weight * noise.at(direction[0] * frequency + shift, direction[1] * frequency,
                                 direction[2] * frequency);
        weights += weight;
        frequency *= 2.0f;
        weight *= 0.5f;
    }
    return std::clamp(sum / weights, -1.0f, 1.0f);
}

}  // namespace

// ---- Allocation --------------------------------------------------------------------------

// 10 * 4^n + 2 points and 20 * 4^n triangles; past 16 splits (already far too many) the counts
// stop growing so they stay within 64 bits and are refused all the same.
ShapeCounts subdivided_sphere_counts(int subdivisions)
{
    const int n = std::clamp(subdivisions, 0, MOST_COUNTED_SUBDIVISIONS);
    const uint64_t power = uint64_t{1} << (2 * n);
    return {10 * power + 2, 20 * power};
}

ShapeCounts grid_counts(int slices, int stacks)
{
    if (slices < 3 || stacks < 3)
        return {0, 0};
    const uint64_t columns = uint64_t(slices) + 1;
    const uint64_t rows = uint64_t(stacks) + 1;
    return {columns * rows, 2 * uint64_t(slices) * uint64_t(stacks)};
}

ShapePtr allocate_shape(uint64_t points, uint64_t triangles, bool with_normals, bool with_uvs)
{
    if (points > MAX_SHAPE_COUNT || triangles > MAX_SHAPE_COUNT)
        return nullptr;
    try {
        auto shape = std::make_unique<Shape>();
        shape->points.resize(3 * points);
        shape->triangles.resize(3 * triangles);
        if (with_normals)
            shape->normals.resize(3 * points);
        if (with_uvs)
            shape->uvs.resize(2 * points);
        return shape;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// ---- Solids ------------------------------------------------------------------------------

ShapePtr create_tetrahedron()
{
    const Point points[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    const Triangle triangles[4] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    return create_solid(points, triangles, true);
}

ShapePtr create_octahedron()
{
    const Point points[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Triangle triangles[8] = {{0, 2, 4}, {1, 4, 2}, {0, 4, 3}, {1, 3, 4},
                                   {0, 5, 2}, {1, 2, 5}, {0, 3, 5}, {1, 5, 3}};
    return create_solid(points, triangles, true);
}

ShapePtr create_icosahedron()
{
    const float g = GOLDEN;
    const Point points[12] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0},
                              {0, -1, g}, {0, 1, g}, {0, -1, -g}, {0, 1, -g},
                              {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    return create_solid(points, ICOSAHEDRON_TRIANGLES, true);
}

// The icosahedron's dual: a point over the middle of each of its triangles, and a pentagon, cut
// into a fan of three, round each of its points.
ShapePtr create_dodecahedron()
{
    const ShapePtr icosahedron = create_icosahedron();
    ShapePtr shape = allocate_shape(20, 36, false, false);
    if (!icosahedron || !shape)
        return nullptr;
    for (uint64_t t = 0; t < 20; ++t) {
        Point middle{0, 0, 0};
        for (uint32_t corner : ICOSAHEDRON_TRIANGLES[t]) {
            const Point p = point_of(*icosahedron, corner);
            middle = {middle[0] + p[0], middle[1] + p[1], middle[2] + p[2]};
        }
        set_point(shape->points, t, normalised(middle));
    }
    uint64_t slot = 0;
    for (uint32_t corner = 0; corner < 12; ++corner) {
        const std::array<uint32_t, 5> ring = triangles_round(corner);
        for (int fan = 1; fan <= 3; ++fan)
            for (uint32_t index : {ring[0], ring[fan], ring[fan + 1]})
                shape->triangles[slot++] = index;
    }
    return shape;
}

// Point k sits at (k & 1, (k >> 1) & 1, (k >> 2) & 1).
ShapePtr create_cube()
{
    const Point points[8] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                             {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    const Triangle triangles[12] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                    {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                    {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return create_solid(points, triangles, false);
}

// ---- Spheres and rock --------------------------------------------------------------------

ShapePtr create_subdivided_sphere(int subdivisions)
{
    const auto [points, triangles] = subdivided_sphere_counts(subdivisions);
    if (points > MAX_SHAPE_COUNT || triangles > MAX_SHAPE_COUNT)
        return nullptr;
    ShapePtr shape = create_icosahedron();
    if (!shape)
        return nullptr;
    try {
        shape->points.reserve(3 * points);
        for (int pass = 0; pass < subdivisions; ++pass)
            split_triangles(*shape);
        return shape;
    } catch (const std::exception&) {
        return nullptr;
    }
}

ShapePtr create_parametric_sphere(int slices, int stacks)
{
    return create_grid(slices, stacks, [](float u, float v, uint64_t) {
        const float ring = std::sin(PI * v);
        const Point p{ring * std::cos(TWO_PI * u), ring * std::sin(TWO_PI * u), std::cos(PI * v)};
        return SurfacePoint{p, normalised(p)};
    });
}

ShapePtr create_trefoil_knot(int slices, int stacks, float radius)
{
    if (!grid_fits(slices, stacks))
        return nullptr;
    try {
        const std::vector<Frame> frames = closed_frames(slices);
        return create_grid(slices, stacks, [&frames, radius](float u, float v, uint64_t i) {
            return knot_point(frames[i], u, v, radius);
        });
    } catch (const std::exception&) {
        return nullptr;
    }
}

ShapePtr create_klein_bottle(int slices, int stacks)
{
    return create_grid(slices, stacks, [](float u, float v, uint64_t) { return klein_point(u, v); });
}

ShapePtr create_rock(int seed, int subdivisions)
{
    ShapePtr shape = create_subdivided_sphere(subdivisions);
    if (!shape)
        return nullptr;
    const ValueNoise noise(seed);
    for (uint64_t k = 0; k < shape->num_points(); ++k) {
        const Point direction = point_of(*shape, k);
        const float radius = 1.0f + 0.25f * rock_noise(noise, direction);
        set_point(shape->points, k, {direction[0] * radius, direction[1] * radius, direction[2] * radius});
    }
    if (!compute_normals(*shape))
        return nullptr;
    return shape;
}

// ---- Operations --------------------------------------------------------------------------

bool translate(Shape& shape, float x, float y, float z)
{
    for (size_t k = 0; k + 2 < shape.points.size(); k += 3) {
        shape.points[k] += x;
        shape.points[k + 1] += y;
        shape.points[k + 2] += z;
    }
    return true;
}

bool unweld(Shape& shape)
{
    const uint64_t corners = shape.triangles.size();
    if (corners > MAX_SHAPE_COUNT || !well_formed(shape))
        return false;
    try {
        Shape loose;
        loose.points.reserve(3 * corners);
        loose.normals.reserve(shape.normals.empty() ? 0 : 3 * corners);
        loose.uvs.reserve(shape.uvs.empty() ? 0 : 2 * corners);
        loose.triangles.resize(corners);
        for (uint64_t c = 0; c < corners; ++c) {
            const uint64_t k = shape.triangles[c];
            append_values(loose.points, shape.points, k, 3);
            append_values(loose.normals, shape.normals, k, 3);
            append_values(loose.uvs, shape.uvs, k, 2);
            loose.triangles[c] = uint32_t(c);
        }
        shape = std::move(loose);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool compute_normals(Shape& shape)
{
    if (!indices_valid(shape))
        return false;
    try {
        std::vector<float> sums(3 * shape.num_points(), 0.0f);
        for (size_t t = 0; t + 2 < shape.triangles.size(); t += 3) {
            const Point a = point_of(shape, shape.triangles[t]);
            const Point facing = normalised(cross(minus(point_of(shape, shape.triangles[t + 1]), a),
                                                  minus(point_of(shape, shape.triangles[t + 2]), a)));
            for (size_t c = t; c < t + 3; ++c)
                for (int axis = 0; axis < 3; ++axis)
                    sums[3 * size_t(shape.triangles[c]) + axis] += facing[axis];
        }
        for (uint64_t k = 0; k < shape.num_points(); ++k)
            set_point(sums, k, normalised({sums[3 * k], sums[3 * k + 1], sums[3 * k + 2]}));
        shape.normals.swap(sums);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kit
}  // namespace vyk
