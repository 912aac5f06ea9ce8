// Voxelisation: our voxel layer (which grid cells a surface meets, and the boxes it makes of
// them) and the mesh replaced by those boxes, read through every face layout, with the
// refusals that leave the mesh as it was.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "core/gpu/mesh_face_triangle_type.h"
#include "core/mesh/kit/voxel_kit.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_test_util.h"

namespace mesh_voxelize_test {

namespace {

using mesh_test::Face;
using mesh_test::face_of;
using mesh_test::make;
using mesh_test::make_mesh;
using mesh_test::Owned;
using vyk::Mesh;
using vyk::vec4;
using vyk::kit::CellSize;
using vyk::kit::Shape;
using vyk::kit::ShapePtr;
using vyk::kit::voxelize_surface;

using Vec3 = std::array<float, 3>;
using Cell = std::array<int, 3>;

// Boxes as either the layer or a voxelised mesh hands them over.
struct Boxes {
    // Points, normals and uvs run in parallel, so entry k of each describes the same corner. A
    // triangle holds three indices into them.
    std::vector<Vec3> points;
    std::vector<Vec3> normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<uint32_t, 3>> triangles;
};

// Unpacks the layer's flat arrays: point k takes floats 3k to 3k + 2, its texture coordinate
// floats 2k and 2k + 1, and triangle t indices 3t to 3t + 2. Point 2, for example, starts at float
// 6.
Boxes boxes_of(const Shape& shape)
{
    Boxes boxes;
    EXPECT_EQ(shape.normals.size(), shape.points.size());
    EXPECT_EQ(shape.uvs.size(), 2 * shape.num_points());
    for (uint64_t k = 0; k < shape.num_points(); ++k) {
        boxes.points.push_back({shape.points[3 * k], shape.points[3 * k + 1], shape.points[3 * k + 2]});
        boxes.normals.push_back({shape.normals[3 * k], shape.normals[3 * k + 1], shape.normals[3 * k + 2]});
        boxes.uvs.push_back({shape.uvs[2 * k], shape.uvs[2 * k + 1]});
    }
    for (uint64_t t = 0; t < shape.num_triangles(); ++t)
        boxes.triangles.push_back({shape.triangles[3 * t], shape.triangles[3 * t + 1], shape.triangles[3 * t + 2]});
    return boxes;
}

// A voxelised mesh's arrays, with the checks of what only the mesh stores: w of positions and
// normals, the texture coordinate's last two components and the face normals.
Boxes boxes_of(Mesh& mesh)
{
    // Vertex k becomes entry k, so the vertex indices of the faces work unchanged as indices into
    // these arrays. The vertices have to be read first, because the face loop looks up their
    // normals.
    Boxes boxes;
    vyk::MeshData* data = mesh.get_mesh_data();
    for (unsigned long k = 0; k < data->get_num_vertices(); ++k) {
        const vec4 p = data->get_position_4f(k);
        const vec4 n = data->get_normal(k);
        const vec4 uv = data->get_uv0(k);
        EXPECT_EQ(p.w, 1.0f);
        EXPECT_EQ(n.w, 0.0f);
        EXPECT_EQ(uv.z, 0.0f);
        EXPECT_EQ(uv.w, 1.0f);
        boxes.points.push_back({p.x, p.y, p.z});
        boxes.normals.push_back({n.x, n.y, n.z});
        boxes.uvs.push_back({uv.x, uv.y});
    }
    for (unsigned long f = 0; f < data->get_num_faces(); ++f) {
        const Face face = face_of(mesh, f);
        boxes.triangles.push_back({face[0], face[1], face[2]});
        const vec4 n = data->get_face_normals()[f];
        const Vec3& first = boxes.normals[face[0]];
        EXPECT_EQ(Vec3({n.x, n.y, n.z}), first) << "face " << f << " has its first vertex's normal";
        EXPECT_EQ(n.w, 0.0f);
    }
    return boxes;
}

Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Right-handed product: x cross y gives z. The winding check in expect_boxes depends on this sign.
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Checks that the arrays are whole boxes of cells of `size`, 24 unshared points and 12 outward
// triangles each, and answers the cells in the order of the boxes.
std::vector<Cell> expect_boxes(const Boxes& boxes, const Vec3& size)
{
    std::vector<Cell> cells;
    EXPECT_EQ(boxes.points.size() % 24, 0u);
    // 24 points go with 12 triangles, so a whole number of boxes has half as many triangles as
    // points.
    EXPECT_EQ(boxes.triangles.size(), boxes.points.size() / 2);
    for (size_t b = 0; b < boxes.points.size() / 24; ++b) {
        SCOPED_TRACE("box " + std::to_string(b));
        const size_t first = 24 * b;
        // The lowest corner is found as the minimum over all 24 points, so no particular order of
        // the corners within a box is assumed.
        Vec3 lo = boxes.points[first];
        for (size_t k = first; k < first + 24; ++k)
            for (int c = 0; c < 3; ++c)
                lo[c] = std::min(lo[c], boxes.points[k][c]);
        Cell cell;
        for (int c = 0; c < 3; ++c) {
            // Rounds to the nearest integer because the division is inexact: a quotient of
            // -1.9999999 has to become cell -2, where a plain cast would cut it to -1.
            cell[c] = static_cast<int>(std::lround(lo[c] / size[c]));
            // Rounding alone would accept a box that is off the grid: a low corner at 0.3 with
            // size 1 rounds to cell 0. Multiplying back shows the difference.
            EXPECT_FLOAT_EQ(lo[c], cell[c] * size[c]);
        }
        cells.push_back(cell);

        // Gathers the normals of the six sides. Duplicates collapse in the set, so a size of 6 at
        // the end means that no side was repeated.
        std::set<Vec3> sides;
        // Each run of four consecutive points is one side of the box, and the first point's normal
        // stands for the whole run.
        for (size_t side = 0; side < 6; ++side) {
            const size_t s = first + 4 * side;
            const Vec3 normal = boxes.normals[s];
            // Stays -1 if the normal is all zeros. The check of the side below is then skipped,
            // since -1 must not be used as an index.
            int axis = -1;
            for (int c = 0; c < 3; ++c)
                if (normal[c] != 0.0f)
                    axis = c;
            EXPECT_EQ(std::fabs(normal[0]) + std::fabs(normal[1]) + std::fabs(normal[2]), 1.0f)
                << "an axis";
            sides.insert(normal);
            std::set<std::array<float, 2>> uvs;
            for (size_t k = s; k < s + 4; ++k) {
                EXPECT_EQ(boxes.normals[k], normal) << "one normal a side";
                uvs.insert(boxes.uvs[k]);
                for (int c = 0; c < 3; ++c) {
                    // Measured from the low corner, each coordinate of a box corner is either 0 or
                    // the full size. The tolerance absorbs the rounding of positions such as
                    // multiples of 0.4.
                    const float offset = boxes.points[k][c] - lo[c];
                    EXPECT_TRUE(std::fabs(offset) < 1e-5f || std::fabs(offset - size[c]) < 1e-5f)
                        << "a corner of the cell";
                }
                if (axis >= 0) {
                    // Ties the normal to the geometry: with size 0.5, a side facing +x has all its
                    // points at x offset 0.5, and a side facing -x has them at 0.
                    EXPECT_NEAR(boxes.points[k][axis] - lo[axis], normal[axis] > 0 ? size[axis] : 0.0f, 1e-5f)
                        << "on the side its normal points to";
                }
            }
            // Four points yielding these four distinct values means that each corner of the unit
            // square is used exactly once. The order in which they come is left open.
            EXPECT_EQ(uvs, (std::set<std::array<float, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        }
        EXPECT_EQ(sides.size(), 6u);

        // Triangles follow the order of the boxes as the points do: box 2 owns points 48 to 71 and
        // triangles 24 to 35.
        for (size_t t = 12 * b; t < 12 * b + 12; ++t) {
            const auto& tri = boxes.triangles[t];
            for (uint32_t k : tri)
                EXPECT_TRUE(k >= first && k < first + 24) << "corners are not shared between boxes";
            // An EXPECT failure does not stop the test, so a triangle with an index past the
            // arrays is skipped here before it is used to read them.
            if (!(tri[0] < boxes.points.size() && tri[1] < boxes.points.size() && tri[2] < boxes.points.size()))
                continue;
            // The six sides have different normals, so three corners with an equal normal place
            // the whole triangle on one side of the box.
            const Vec3& normal = boxes.normals[tri[0]];
            EXPECT_EQ(boxes.normals[tri[1]], normal);
            EXPECT_EQ(boxes.normals[tri[2]], normal);
            // The cross product of the two edges from the first corner points to where the corners
            // run counter-clockwise. A strictly positive dot product also rejects triangles
            // without area, whose cross product is zero.
            const Vec3 winding = cross(minus(boxes.points[tri[1]], boxes.points[tri[0]]),
                                       minus(boxes.points[tri[2]], boxes.points[tri[0]]));
            EXPECT_GT(dot(winding, normal), 0.0f) << "counter-clockwise seen from outside";
        }
    }
    return cells;
}

// A surface of the given points and triangles.
Shape surface(const std::vector<Vec3>& points, const std::vector<uint32_t>& triangles)
{
    // Fills in only points and triangles. The indices are taken unchecked, which lets the refusal
    // tests build a surface that names a point it does not have.
    Shape shape;
    for (const Vec3& p : points)
        shape.points.insert(shape.points.end(), p.begin(), p.end());
    shape.triangles = triangles;
    return shape;
}

// ---- The layer ----

TEST(VoxelKitTest, OccupiedCellsBecomeBoxesInZThenYThenXOrder)
{
    // The cells are listed in the order the boxes must come, x running fastest and z slowest. They
    // are compared as vectors, so a right set in the wrong order fails too.
    struct Case {
        const char* what;
        Shape shape;
        Vec3 size;
        float precision;
        std::vector<Cell> cells;
    };
    // A cell index is the floor of coordinate over size, so -0.1 / 0.5 gives -1, not 0. With
    // precision 0.1 a triangle at z = 0.95 reaches 1.05 and so cell 1. In the segment case the
    // point at x = 2.5 belongs to no triangle and occupies nothing. In the last case all three
    // triangles meet cell (0, 0, 0), which still yields one box.
    const Case cases[] = {
        {"a small triangle inside one cell", surface({{0.1f, 0.1f, 0.1f}, {0.3f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.2f}}, {0, 1, 2}),
         {1, 1, 1}, 0.0f, {{0, 0, 0}}},
        {"a cell of negative indices and uneven sizes", surface({{-0.1f, -0.1f, -0.1f}, {-0.3f, -0.1f, -0.1f}, {-0.1f, -0.3f, -0.2f}}, {0, 1, 2}),
         {0.5f, 2, 4}, 0.0f, {{-1, -1, -1}}},
        // Bounds are closed: a triangle in the plane x = 1 touches the cells on both sides.
        {"a triangle on a cell boundary", surface({{1, 0.2f, 0.2f}, {1, 0.8f, 0.2f}, {1, 0.2f, 0.8f}}, {0, 1, 2}),
         {1, 1, 1}, 0.0f, {{0, 0, 0}, {1, 0, 0}}},
        {"a triangle across cells", surface({{0.5f, 0.5f, 0.5f}, {1.7f, 0.5f, 0.5f}, {0.5f, 1.7f, 0.5f}}, {0, 1, 2}),
         {1, 1, 1}, 0.0f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        // The edge x + y = 1.8 misses cell (1, 1, 0), which the triangle's bounds overlap.
        {"an edge passing a cell's corner", surface({{0.1f, 0.1f, 0.5f}, {1.7f, 0.1f, 0.5f}, {0.1f, 1.7f, 0.5f}}, {0, 1, 2}),
         {1, 1, 1}, 0.0f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        // The plane x + y + z = 1.8 misses the cells whose corners nearest the origin sum to 2.
        {"a slanted plane passing cells", surface({{1.6f, 0.1f, 0.1f}, {0.1f, 1.6f, 0.1f}, {0.1f, 0.1f, 1.6f}}, {0, 1, 2}),
         {1, 1, 1}, 0.0f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"a precision that reaches the next cell", surface({{0.2f, 0.2f, 0.95f}, {0.8f, 0.2f, 0.95f}, {0.2f, 0.8f, 0.95f}}, {0, 1, 2}),
         {1, 1, 1}, 0.1f, {{0, 0, 0}, {0, 0, 1}}},
        {"a negative precision counts as 0", surface({{0.2f, 0.2f, 0.95f}, {0.8f, 0.2f, 0.95f}, {0.2f, 0.8f, 0.95f}}, {0, 1, 2}),
         {1, 1, 1}, -0.1f, {{0, 0, 0}}},
        {"a NaN precision counts as 0", surface({{0.2f, 0.2f, 0.95f}, {0.8f, 0.2f, 0.95f}, {0.2f, 0.8f, 0.95f}}, {0, 1, 2}),
         {1, 1, 1}, NAN, {{0, 0, 0}}},
        {"a segment and a point", surface({{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {2.5f, 0.5f, 0.5f}, {0.5f, 3.5f, 0.5f}}, {0, 0, 0, 3, 3, 1}),
         {1, 1, 1}, 0.0f, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
        {"cells met by several triangles once each", surface({{0.1f, 0.1f, 0.1f}, {0.3f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.1f}, {2.1f, 0.1f, 0.1f}}, {0, 1, 2, 1, 2, 0, 3, 0, 3}),
         {1, 1, 1}, 0.0f, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a non-null text so that the check below proves a success resets the reason to
        // null.
        const char* refusal = "not written";
        ShapePtr boxes = voxelize_surface(c.shape, CellSize{c.size[0], c.size[1], c.size[2]}, c.precision, &refusal);
        // Must be an ASSERT: the lines below dereference the boxes, and the reason is printed only
        // when there are none.
        ASSERT_NE(boxes, nullptr) << refusal;
        EXPECT_EQ(refusal, nullptr);
        EXPECT_EQ(boxes->num_points(), 24 * c.cells.size());
        EXPECT_EQ(boxes->num_triangles(), 12 * c.cells.size());
        EXPECT_EQ(expect_boxes(boxes_of(*boxes), c.size), c.cells);
    }
}

TEST(VoxelKitTest, AGridOfUpToTwoToThe26CellsIsCountedNotFilled)
{
    // Two small triangles at opposite corners of an 8,192 x 8,192 x 1 grid: 2^26 cells.
    const auto corners = [](float far) {
        // The far triangle spans far to far + 0.25, so 8191.25 puts it in cell 8191. With the near
        // one in cell 0, that makes 8,192 cells along x and y.
        return surface({{0.25f, 0.25f, 0.25f}, {0.5f, 0.25f, 0.25f}, {0.25f, 0.5f, 0.25f},
                        {far, far, 0.25f}, {far + 0.25f, far, 0.25f}, {far, far + 0.25f, 0.25f}},
                       {0, 1, 2, 3, 4, 5});
    };
    ShapePtr boxes = voxelize_surface(corners(8191.25f), CellSize{}, 0.0f);
    ASSERT_NE(boxes, nullptr);
    // Only the two occupied cells become boxes, however many empty ones lie between them.
    EXPECT_EQ(expect_boxes(boxes_of(*boxes), {1, 1, 1}), (std::vector<Cell>{{0, 0, 0}, {8191, 8191, 0}}));

    const char* refusal = nullptr;
    // At 8192.25 the last index is 8192, so the grid is 8,193 x 8,193 = 67,125,249 cells, past
    // 2^26 = 67,108,864.
    EXPECT_EQ(voxelize_surface(corners(8192.25f), CellSize{}, 0.0f, &refusal), nullptr) << "one row more";
    EXPECT_NE(refusal, nullptr);
}

// A triangle across a fine grid was tested against every cell of its bounds (2^26 of them took
// longer than a script may wait), and a surface over many cells became boxes of gigabytes: both
// are counted first and refused past their limits.
TEST(VoxelKitTest, TestsAndBoxesPastTheirLimitsAreRefusedBeforeTheWork)
{
    // A slanted triangle whose bounds cover columns x rows x 1 cells; one triangle meets few.
    const auto slanted = [](float columns, float rows) {
        // Running from 0.5 to columns - 0.5 covers exactly `columns` cells: for 4,096 the last
        // coordinate is 4095.5, in cell 4095.
        return surface({{0.5f, 0.5f, 0.5f}, {columns - 0.5f, 0.5f, 0.5f}, {0.5f, rows - 0.5f, 0.5f}},
                       {0, 1, 2});
    };
    // A flat square over side x side cells of one layer, every one of them occupied.
    const auto square = [](float side) {
        // Two triangles share the diagonal and each has the whole square as its bounds. For side
        // 362 that is 2 x 131,044 cells to test, far below 2^24, so only the limit on boxes
        // matters here.
        return surface({{0.5f, 0.5f, 0.5f}, {side - 0.5f, 0.5f, 0.5f}, {side - 0.5f, side - 0.5f, 0.5f},
                        {0.5f, side - 0.5f, 0.5f}},
                       {0, 1, 2, 0, 2, 3});
    };
    // The cells of all the triangles count together: 2^24 + 4,096 of them, in two triangles.
    Shape twice = slanted(4096, 2048);
    // 4,096 x 2,049 = 8,392,704 cells, which is within the limit alone, as is the 2^23 of the
    // first triangle. Only their sum exceeds 2^24.
    const Shape more = slanted(4096, 2049);
    twice.points.insert(twice.points.end(), more.points.begin(), more.points.end());
    // The second triangle's points were appended after the first three, so its indices start at 3.
    twice.triangles.insert(twice.triangles.end(), {3, 4, 5});
    struct Case {
        const char* what;
        Shape shape;
        const char* refusal;
    };
    // The first case is the smallest step past the limit at 4,096 columns: 4,096 x 4,097 =
    // 16,781,312 against 16,777,216. The last has 131,406 occupied cells against 131,072, while
    // its bounds stay far below 2^24.
    const Case cases[] = {
        {"one triangle over 4,096 x 4,097 cells", slanted(4096, 4097),
         "the triangles' bounds cover more than 2^24 cells to test"},
        {"two triangles over 2^23 + 4,096 and 2^23 cells", twice,
         "the triangles' bounds cover more than 2^24 cells to test"},
        {"362 x 363 occupied cells", surface({{0.5f, 0.5f, 0.5f}, {361.5f, 0.5f, 0.5f}, {361.5f, 362.5f, 0.5f}, {0.5f, 362.5f, 0.5f}}, {0, 1, 2, 0, 2, 3}),
         "more than 2^17 cells would become boxes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* refusal = nullptr;
        EXPECT_EQ(voxelize_surface(c.shape, CellSize{}, 0.0f, &refusal), nullptr);
        // Compares the text, not just that there is one, so that a refusal by the wrong limit
        // fails the test.
        EXPECT_STREQ(refusal, c.refusal);
    }
    // 362 x 362 = 131,044 boxes, within the 131,072.
    ShapePtr boxes = voxelize_surface(square(362), CellSize{}, 0.0f);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->num_triangles(), 12u * 362u * 362u);
}

TEST(VoxelKitTest, RefusesBadSizesPointsIndicesAndGridsWithAReason)
{
    const Shape unit_triangle = surface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Shape shape;
        CellSize size;
        float precision;
    };
    // Each case breaks one rule and keeps the rest valid. 1e30 is still a finite float, so the
    // last case is about the cell count along x; its y and z sizes are huge to leave x as the only
    // axis at fault. Index 3 is the first invalid one for three points.
    const Case cases[] = {
        {"size 0", unit_triangle, {0, 1, 1}, 0},
        {"size -1", unit_triangle, {1, -1, 1}, 0},
        {"size NaN", unit_triangle, {1, 1, NAN}, 0},
        {"size infinite", unit_triangle, {inf, 1, 1}, 0},
        {"size 1e-6: a grid of 10^12 cells", unit_triangle, {1e-6f, 1e-6f, 1}, 0},
        {"size 1e-30: cells past counting", unit_triangle, {1e-30f, 1, 1}, 0},
        {"an infinite precision", unit_triangle, {1, 1, 1}, inf},
        {"no triangles", surface({{0, 0, 0}}, {}), {1, 1, 1}, 0},
        {"an index at the point count", surface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}), {1, 1, 1}, 0},
        {"a point that is not finite", surface({{0, 0, 0}, {1, NAN, 0}, {0, 1, 0}}, {0, 1, 2}), {1, 1, 1}, 0},
        {"a point too far out to count cells", surface({{0, 0, 0}, {1e30f, 0, 0}, {0, 1, 0}}, {0, 1, 2}), {1, 1e30f, 1e30f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* refusal = nullptr;
        EXPECT_EQ(voxelize_surface(c.shape, c.size, c.precision, &refusal), nullptr);
        EXPECT_NE(refusal, nullptr);
        // The reason is optional: leaving the pointer out must give the same refusal.
        EXPECT_EQ(voxelize_surface(c.shape, c.size, c.precision), nullptr) << "without asking why";
    }
}

// ---- Meshes ----

// The cube of edge 1 centred on the origin, 8 shared corners and 12 triangles, outward.
const std::vector<vec4> CUBE_CORNERS = {
    vec4(-0.5f, -0.5f, -0.5f, 1), vec4(0.5f, -0.5f, -0.5f, 1), vec4(0.5f, 0.5f, -0.5f, 1), vec4(-0.5f, 0.5f, -0.5f, 1),
    vec4(-0.5f, -0.5f, 0.5f, 1),  vec4(0.5f, -0.5f, 0.5f, 1),  vec4(0.5f, 0.5f, 0.5f, 1),  vec4(-0.5f, 0.5f, 0.5f, 1),
};
// Each side of the cube is two consecutive triangles. In {0, 2, 1} the edges (1, 1, 0) and (1, 0,
// 0) have the cross product (0, 0, -1), which points out of the side at z = -0.5.
const std::vector<Face> CUBE_FACES = {
    {0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
    {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5},
};

// The ways the cube's faces can be stored. A failing trace prints the value as a number: 0, 1 or
// 2.
enum class Layout { U16, U32, FLAT_LIST };

// The cube with its faces kept the given way.
Owned<Mesh> cube(Layout layout)
{
    if (layout == Layout::U16)
        return make_mesh(CUBE_CORNERS, CUBE_FACES);
    // The other two layouts start from a mesh with vertices only, and the faces are added
    // afterwards.
    Owned<Mesh> mesh = make_mesh(CUBE_CORNERS);
    if (layout == Layout::U32) {
        EXPECT_TRUE(mesh->alloc_face_data(CUBE_FACES.size(), true));
        for (unsigned long f = 0; f < CUBE_FACES.size(); ++f)
            mesh->set_face_indexes(f, CUBE_FACES[f][0], CUBE_FACES[f][1], CUBE_FACES[f][2]);
        return mesh;
    }
    // The count is of indices, not faces: 36 for the 12 triangles. The index array is fetched only
    // after this allocation.
    EXPECT_TRUE(mesh->alloc_face_data_v2(3 * CUBE_FACES.size(), vyk::MESH_FACE_TRIANGLE_TYPE_LIST));
    uint32_t* indices = mesh->get_mesh_data()->get_primitive_indices();
    for (size_t f = 0; f < CUBE_FACES.size(); ++f)
        for (int k = 0; k < 3; ++k)
            indices[3 * f + k] = CUBE_FACES[f][k];
    return mesh;
}

TEST(MeshVoxelizeTest, ASmallTriangleBecomesTheBoxOfItsCell)
{
    // Divided by 0.5, the coordinates 0.6 to 0.8 become 1.2 to 1.6, so all three corners fall in
    // cell 1 on each axis.
    auto mesh = make_mesh({vec4(0.6f, 0.6f, 0.6f, 1), vec4(0.8f, 0.6f, 0.6f, 1), vec4(0.6f, 0.8f, 0.7f, 1)},
                          {{0, 1, 2}});
    ASSERT_TRUE(mesh->voxelize(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 24u);
    EXPECT_EQ(mesh->get_num_faces(nullptr), 12u);
    EXPECT_EQ(mesh->get_mesh_data()->get_face_index_width(), 16u);
    EXPECT_EQ(expect_boxes(boxes_of(*mesh), {0.5f, 0.5f, 0.5f}), (std::vector<Cell>{{1, 1, 1}}));
}

// The surface at ±0.5 lies inside the cells -2 and 1 of size 0.4 on each axis: the 4 x 4 x 4
// cells from -2 to 1 but for the 2 x 2 x 2 inside ones, which it does not reach. A flat
// triangle list reads as consecutive triples (it once counted its indices as faces).
TEST(MeshVoxelizeTest, TheUnitCubeAtSizePointFourGivesItsShellOf56BoxesInEveryFaceLayout)
{
    // Built with z outermost and x innermost, the order in which the boxes come. Cells -1 and 0
    // span -0.4 to 0.4 and form the hollow, which leaves 64 - 8 = 56.
    std::vector<Cell> shell;
    for (int k = -2; k <= 1; ++k)
        for (int j = -2; j <= 1; ++j)
            for (int i = -2; i <= 1; ++i)
                if (!(i >= -1 && i <= 0 && j >= -1 && j <= 0 && k >= -1 && k <= 0))
                    shell.push_back({i, j, k});
    // Guards the expected list itself, so that a slip in the condition above is not mistaken for a
    // voxelisation error.
    ASSERT_EQ(shell.size(), 56u);
    for (Layout layout : {Layout::U16, Layout::U32, Layout::FLAT_LIST}) {
        SCOPED_TRACE(static_cast<int>(layout));
        auto mesh = cube(layout);
        // The precision widens the reach of the surface at 0.5 to 0.45 to 0.55, still inside cell
        // 1, which spans 0.4 to 0.8. A precision above 0.1 would touch the hollow cells and change
        // the count.
        ASSERT_TRUE(mesh->voxelize(0.4f, 0.4f, 0.4f, 0.05f));
        // 56 boxes of 24 vertices and 12 faces: 1,344 and 672.
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 1344u);
        EXPECT_EQ(mesh->get_num_faces(nullptr), 672u);
        // The flat index list must be gone even when the cube came with one, because the new faces
        // are stored as ordinary faces.
        EXPECT_EQ(mesh->get_mesh_data()->get_primitive_indices(), nullptr);
        EXPECT_EQ(expect_boxes(boxes_of(*mesh), {0.4f, 0.4f, 0.4f}), shell);
    }
}

// The cube's corners with six flat indices drawn as a strip.
Owned<Mesh> flat_strip()
{
    Owned<Mesh> mesh = make_mesh(CUBE_CORNERS);
    // Six indices of a strip would draw four overlapping triangles, not two separate ones, so
    // reading them as consecutive triples would give a different surface.
    EXPECT_TRUE(mesh->alloc_face_data_v2(6, vyk::MESH_FACE_TRIANGLE_TYPE_STRIP));
    for (uint32_t k = 0; k < 6; ++k)
        mesh->get_mesh_data()->get_primitive_indices()[k] = k;
    return mesh;
}

Owned<Mesh> cube_naming_a_missing_vertex()
{
    Owned<Mesh> mesh = cube(Layout::U16);
    // Makes face 5 name the vertices 0, 8 and 1. The cube has vertices 0 to 7, so 8 is the first
    // missing one.
    EXPECT_TRUE(mesh->get_mesh_data()->set_face_indices(5, 0, 8, 1));
    return mesh;
}

TEST(MeshVoxelizeTest, RefusalsLogTheirReasonAndLeaveTheMeshAsItWas)
{
    struct Case {
        const char* what;
        Owned<Mesh> mesh;
        float size;
    };
    // The first four cases have a usable mesh and a bad size; 1e-6 would need about 10^6 cells
    // along each axis. The others use 0.4, which works for the intact cube, so the refusal must
    // come from the mesh.
    Case cases[] = {
        {"size 0", cube(Layout::U16), 0.0f},
        {"size -1", cube(Layout::U16), -1.0f},
        {"size NaN", cube(Layout::U16), NAN},
        {"size 1e-6", cube(Layout::U16), 1e-6f},
        {"a flat strip", flat_strip(), 0.4f},
        {"a face naming a missing vertex", cube_naming_a_missing_vertex(), 0.4f},
        {"no faces", make_mesh(CUBE_CORNERS), 0.4f},
        {"no vertices", make<Mesh>(), 0.4f},
        {"no data", make<Mesh>(static_cast<vyk::VERTEX_FORMAT>(1)), 0.4f},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Can be null, as in the case without data, so later uses are guarded. The state is
        // recorded before voxelize runs, to compare with afterwards.
        vyk::MeshData* data = c.mesh->get_mesh_data();
        const uint64_t vertices = c.mesh->get_num_vertices(nullptr);
        const uint64_t faces = c.mesh->get_num_faces(nullptr);
        const uint32_t* flat = data ? data->get_primitive_indices() : nullptr;
        const vec4 first = c.mesh->get_vertex_position(0);
        // Created anew for each case, just before the call whose message it has to catch.
        LogCapture capture;
        EXPECT_FALSE(c.mesh->voxelize(c.size, c.size, c.size, 0.0f));
        EXPECT_TRUE(capture.has_line_starting("Mesh ")) << "the refusal is logged";
        EXPECT_EQ(c.mesh->get_num_vertices(nullptr), vertices);
        EXPECT_EQ(c.mesh->get_num_faces(nullptr), faces);
        if (data) {
            // Compares the pointers, so replacing the index array with an equal copy would fail
            // too. For meshes without flat indices both are null.
            EXPECT_EQ(data->get_primitive_indices(), flat);
        }
        EXPECT_EQ(c.mesh->get_vertex_position(0), first);
    }
}

}  // namespace

}  // namespace mesh_voxelize_test
