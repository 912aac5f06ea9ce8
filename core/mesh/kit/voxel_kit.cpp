// Our voxel layer: which cells a surface meets, then a box per occupied cell. The arithmetic
// runs in double precision, so that the cell bounds i * size are the same numbers in the grid
// extent and in every overlap test, and boundaries touch exactly where they should.
#include "core/mesh/kit/voxel_kit.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace vyk {
namespace kit {

namespace {

// Past this, a cell index no longer moves i * size in double arithmetic and cells could not
// be told apart (nor their indices held in 64 bits).
constexpr double MAX_CELL_INDEX = 4503599627370496.0;  // 2^52

using VoxelPoint = double[3];

// Cells first to last (both included) along one axis.
struct CellRange {
    int64_t first = 0;
    int64_t last = -1;
    uint64_t count() const { return static_cast<uint64_t>(last - first + 1); }
};

// The cells along one axis that the closed interval [lo, hi] meets; false when they lie past
// MAX_CELL_INDEX (or lo, hi are not finite). Cell i spans [i * size, (i + 1) * size].
bool cells_meeting(double lo, double hi, double size, CellRange& range)
{
    const double first_guess = std::floor(lo / size);
    const double last_guess = std::floor(hi / size);
    if (!(std::fabs(first_guess) < MAX_CELL_INDEX) || !(std::fabs(last_guess) < MAX_CELL_INDEX))
        return false;
    // The division rounds: settle on the exact bounds the overlap test will compare against.
    double first = first_guess;
    while (first * size >= lo)
        first -= 1.0;
    while ((first + 1.0) * size < lo)
        first += 1.0;
    double last = last_guess;
    while (last * size > hi)
        last -= 1.0;
    while ((last + 1.0) * size <= hi)
        last += 1.0;
    range.first = static_cast<int64_t>(first);
    range.last = static_cast<int64_t>(last);
    return true;
}

double dot(const double a[3], const VoxelPoint& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Whether the projections of the triangle and of the box [lo, hi] onto `axis` are apart.
// A zero axis never separates.
bool separated_on(const double axis[3], const VoxelPoint* triangle, const double lo[3],
                  const double hi[3])
{
    const double p0 = dot(axis, triangle[0]);
    const double p1 = dot(axis, triangle[1]);
    const double p2 = dot(axis, triangle[2]);
    const double triangle_min = std::min({p0, p1, p2});
    const double triangle_max = std::max({p0, p1, p2});
    double box_min = 0.0;
    double box_max = 0.0;
    for (int c = 0; c < 3; ++c) {
        box_min += axis[c] * (axis[c] >= 0.0 ? lo[c] : hi[c]);
        box_max += axis[c] * (axis[c] >= 0.0 ? hi[c] : lo[c]);
    }
    return triangle_max < box_min || triangle_min > box_max;
}

// The separating-axis test of a triangle and a box: the box's three axes, the triangle's
// normal and the nine products of its edges with the box's axes. A degenerate triangle (a
// segment or a point) leaves some of those axes zero; the others still decide.
bool triangle_meets_box(const VoxelPoint* triangle, const double lo[3], const double hi[3])
{
    for (int c = 0; c < 3; ++c) {
        const double a = triangle[0][c], b = triangle[1][c], d = triangle[2][c];
        if (std::max({a, b, d}) < lo[c] || std::min({a, b, d}) > hi[c])
            return false;
    }
    double edge[3][3];
    for (int e = 0; e < 3; ++e)
        for (int c = 0; c < 3; ++c)
            edge[e][c] = triangle[(e + 1) % 3][c] - triangle[e][c];
    const double normal[3] = {edge[0][1] * edge[1][2] - edge[0][2] * edge[1][1],
                              edge[0][2] * edge[1][0] - edge[0][0] * edge[1][2],
                              edge[0][0] * edge[1][1] - edge[0][1] * edge[1][0]};
    if (separated_on(normal, triangle, lo, hi))
        return false;
    for (int e = 0; e < 3; ++e) {
        // edge x unit axis c, for c = x, y, z.
        const double across[3][3] = {{0.0, edge[e][2], -edge[e][1]},
                                     {-edge[e][2], 0.0, edge[e][0]},
                                     {edge[e][1], -edge[e][0], 0.0}};
        for (const double* axis : across)
            if (separated_on(axis, triangle, lo, hi))
                return false;
    }
    return true;
}

// One bit per cell of the grid, cells ordered by k, then j, then i.
class Occupancy {
public:
    Occupancy(const CellRange* axes, const double* size, double grow)
        : size_{size[0], size[1], size[2]}, grow_(grow)
    {
        for (int c = 0; c < 3; ++c)
            axes_[c] = axes[c];
        bits_.assign((cell_count() + 63) / 64, 0);
    }

    uint64_t cell_count() const { return axes_[0].count() * axes_[1].count() * axes_[2].count(); }

    // Marks the cells of `cells` (clipped to the grid) that the triangle meets.
    void mark(const VoxelPoint* triangle, const CellRange* cells)
    {
        CellRange in[3];
        for (int c = 0; c < 3; ++c) {
            in[c].first = std::max(cells[c].first, axes_[c].first);
            in[c].last = std::min(cells[c].last, axes_[c].last);
        }
        for (int64_t k = in[2].first; k <= in[2].last; ++k)
            for (int64_t j = in[1].first; j <= in[1].last; ++j)
                for (int64_t i = in[0].first; i <= in[0].last; ++i) {
                    const uint64_t n = index(i, j, k);
                    if (!occupied(n) && meets_cell(triangle, i, j, k))
                        bits_[n / 64] |= uint64_t{1} << (n % 64);
                }
    }

    bool occupied(uint64_t n) const { return (bits_[n / 64] >> (n % 64)) & 1u; }

    uint64_t occupied_count() const
    {
        uint64_t count = 0;
        for (uint64_t word : bits_)
            count += static_cast<uint64_t>(__builtin_popcountll(word));
        return count;
    }

    // The cell's indices (i, j, k) from its place in the order.
    void cell_of(uint64_t n, int64_t cell[3]) const
    {
        cell[0] = axes_[0].first + static_cast<int64_t>(n % axes_[0].count());
        n /= axes_[0].count();
        cell[1] = axes_[1].first + static_cast<int64_t>(n % axes_[1].count());
        cell[2] = axes_[2].first + static_cast<int64_t>(n / axes_[1].count());
    }

private:
    uint64_t index(int64_t i, int64_t j, int64_t k) const
    {
        const uint64_t x = static_cast<uint64_t>(i - axes_[0].first);
        const uint64_t y = static_cast<uint64_t>(j - axes_[1].first);
        const uint64_t z = static_cast<uint64_t>(k - axes_[2].first);
        return (z * axes_[1].count() + y) * axes_[0].count() + x;
    }

    bool meets_cell(const VoxelPoint* triangle, int64_t i, int64_t j, int64_t k) const
    {
        const int64_t cell[3] = {i, j, k};
        double lo[3], hi[3];
        for (int c = 0; c < 3; ++c) {
            lo[c] = static_cast<double>(cell[c]) * size_[c] - grow_;
            hi[c] = static_cast<double>(cell[c] + 1) * size_[c] + grow_;
        }
        return triangle_meets_box(triangle, lo, hi);
    }

    CellRange axes_[3];
    double size_[3];
    double grow_;
    std::vector<uint64_t> bits_;
};

// The cells that the closed box [lo, hi] grown by `grow` meets, per axis; false past
// MAX_CELL_INDEX.
bool cells_meeting_box(const double lo[3], const double hi[3], const double size[3], double grow,
                       CellRange cells[3])
{
    for (int c = 0; c < 3; ++c)
        if (!cells_meeting(lo[c] - grow, hi[c] + grow, size[c], cells[c]))
            return false;
    return true;
}

void read_triangle(const Shape& surface, uint64_t t, VoxelPoint* triangle)
{
    for (int k = 0; k < 3; ++k) {
        const uint64_t p = surface.triangles[3 * t + k];
        for (int c = 0; c < 3; ++c)
            triangle[k][c] = static_cast<double>(surface.points[3 * p + c]);
    }
}

// The reason the surface cannot be voxelised (its triangles, points and extent), or null,
// with `lo` and `hi` the bounds of the points its triangles use.
const char* check_surface(const Shape& surface, double lo[3], double hi[3])
{
    const uint64_t num_points = surface.num_points();
    if (surface.num_triangles() == 0)
        return "the surface has no triangles";
    for (int c = 0; c < 3; ++c) {
        lo[c] = INFINITY;
        hi[c] = -INFINITY;
    }
    for (uint64_t k = 0; k < 3 * surface.num_triangles(); ++k) {
        const uint64_t p = surface.triangles[k];
        if (p >= num_points)
            return "a triangle names a point past the surface's points";
        for (int c = 0; c < 3; ++c) {
            const double v = surface.points[3 * p + c];
            if (!std::isfinite(v))
                return "a point of the surface is not finite";
            lo[c] = std::min(lo[c], v);
            hi[c] = std::max(hi[c], v);
        }
    }
    return nullptr;
}

// Side s of a box: its outward axis and its four corners (0 or 1 per axis of the cell),
// counter-clockwise seen from outside.
struct Side {
    float normal[3];
    int corner[4][3];
};

constexpr Side SIDES[6] = {
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
    {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
};
constexpr float SQUARE_UV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr uint32_t POINTS_PER_BOX = 24;
constexpr uint32_t TRIANGLES_PER_BOX = 12;

void write_box(const int64_t cell[3], const double size[3], Shape& boxes)
{
    for (const Side& side : SIDES) {
        const uint32_t base = static_cast<uint32_t>(boxes.points.size() / 3);
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c) {
                const double at = static_cast<double>(cell[c] + side.corner[k][c]) * size[c];
                boxes.points.push_back(static_cast<float>(at));
                boxes.normals.push_back(side.normal[c]);
            }
            boxes.uvs.push_back(SQUARE_UV[k][0]);
            boxes.uvs.push_back(SQUARE_UV[k][1]);
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            boxes.triangles.push_back(base + k);
    }
}

ShapePtr boxes_of(const Occupancy& occupancy, const double size[3])
{
    const uint64_t count = occupancy.occupied_count();
    ShapePtr boxes(new Shape);
    boxes->points.reserve(count * POINTS_PER_BOX * 3);
    boxes->normals.reserve(count * POINTS_PER_BOX * 3);
    boxes->uvs.reserve(count * POINTS_PER_BOX * 2);
    boxes->triangles.reserve(count * TRIANGLES_PER_BOX * 3);
    for (uint64_t n = 0; n < occupancy.cell_count(); ++n) {
        if (!occupancy.occupied(n))
            continue;
        int64_t cell[3];
        occupancy.cell_of(n, cell);
        write_box(cell, size, *boxes);
    }
    return boxes;
}

// The triangle's own bounds.
void triangle_bounds(const VoxelPoint* triangle, double lo[3], double hi[3])
{
    for (int c = 0; c < 3; ++c) {
        lo[c] = std::min({triangle[0][c], triangle[1][c], triangle[2][c]});
        hi[c] = std::max({triangle[0][c], triangle[1][c], triangle[2][c]});
    }
}

// Whether the cells the triangles' bounds cover add up to MAX_VOXEL_TESTS or fewer: counted
// before any is tested.
// How many cells a box of cells holds, in a double so that the product cannot wrap.
double cells_in(const CellRange cells[3])
{
    return static_cast<double>(cells[0].count()) * static_cast<double>(cells[1].count()) *
           static_cast<double>(cells[2].count());
}

// Triangle `t` of the surface and the cells its bounds meet; false when they meet none.
bool triangle_cells(const Shape& surface, uint64_t t, const double size[3], double grow,
                    VoxelPoint triangle[3], CellRange cells[3])
{
    read_triangle(surface, t, triangle);
    double lo[3], hi[3];
    triangle_bounds(triangle, lo, hi);
    return cells_meeting_box(lo, hi, size, grow, cells);
}

bool tests_within_limit(const Shape& surface, const double size[3], double grow)
{
    double tests = 0.0;
    for (uint64_t t = 0; t < surface.num_triangles(); ++t) {
        VoxelPoint triangle[3];
        CellRange cells[3];
        if (!triangle_cells(surface, t, size, grow, triangle, cells))
            continue;
        tests += cells_in(cells);
        if (tests > static_cast<double>(MAX_VOXEL_TESTS))
            return false;
    }
    return true;
}

ShapePtr voxelize_checked(const Shape& surface, const double size[3], double grow,
                          const char** refusal)
{
    double lo[3], hi[3];
    if (const char* reason = check_surface(surface, lo, hi)) {
        *refusal = reason;
        return nullptr;
    }
    CellRange grid[3];
    if (!cells_meeting_box(lo, hi, size, grow, grid) ||
        cells_in(grid) > static_cast<double>(MAX_VOXEL_CELLS)) {
        *refusal = "the grid around the surface would hold more than 2^26 cells";
        return nullptr;
    }
    if (!tests_within_limit(surface, size, grow)) {
        *refusal = "the triangles' bounds cover more than 2^24 cells to test";
        return nullptr;
    }
    Occupancy occupancy(grid, size, grow);
    for (uint64_t t = 0; t < surface.num_triangles(); ++t) {
        VoxelPoint triangle[3];
        CellRange cells[3];
        // Within the grid's extent, which the same arithmetic gave for all the points.
        if (triangle_cells(surface, t, size, grow, triangle, cells))
            occupancy.mark(triangle, cells);
    }
    if (occupancy.occupied_count() > MAX_VOXEL_BOXES) {
        *refusal = "more than 2^17 cells would become boxes";
        return nullptr;
    }
    return boxes_of(occupancy, size);
}

}  // namespace

ShapePtr voxelize_surface(const Shape& surface, const CellSize& size, float precision,
                          const char** refusal)
{
    const char* ignored = nullptr;
    const char** reason = refusal ? refusal : &ignored;
    *reason = nullptr;
    const double cell[3] = {size.x, size.y, size.z};
    for (double edge : cell)
        if (!std::isfinite(edge) || !(edge > 0.0)) {
            *reason = "a cell size is not a finite number above 0";
            return nullptr;
        }
    // A NaN precision grows nothing, like a negative one.
    const double grow = precision > 0.0f ? static_cast<double>(precision) : 0.0;
    try {
        return voxelize_checked(surface, cell, grow, reason);
    } catch (const std::bad_alloc&) {
        *reason = "memory ran out";
        return nullptr;
    }
}

}  // namespace kit
}  // namespace vyk
