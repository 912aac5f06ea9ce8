// Our parametric-shape layer: the counts of every shape, closed and outward solids, spheres
// and rocks, grids with normals on the side their triangles face, the knot's tube and the Klein
// bottle's glued ends, rocks fixed by their seed, shapes refused before anything is allocated,
// and the operations on finished shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/mesh/kit/shape_kit.h"
#include "tests/support/allocation_count.h"

namespace shape_kit_test {

namespace {

using namespace vyk::kit;
using P = std::array<float, 3>;

// Coordinates are packed x, y, z, so point k starts at float 3k: point 2 is floats 6, 7 and 8.
// Nothing checks the range, so k must be below the number of points.
P point(const Shape& s, uint64_t k) { return {s.points[3 * k], s.points[3 * k + 1], s.points[3 * k + 2]}; }
P normal(const Shape& s, uint64_t k) { return {s.normals[3 * k], s.normals[3 * k + 1], s.normals[3 * k + 2]}; }
// Triangle t owns the indices 3t to 3t + 2, so c must be 0, 1 or 2.
P corner(const Shape& s, uint64_t t, int c) { return point(s, s.triangles[3 * t + c]); }
P sub(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P add(const P& a, const P& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P scaled(const P& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
float dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float length(const P& a) { return std::sqrt(dot(a, a)); }
P cross(const P& a, const P& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Counter-clockwise seen from outside: the turn from the second corner to the third faces out.
P facing(const Shape& s, uint64_t t)
{
    // The result is not normalised: its length is twice the triangle's area, so a collapsed
    // triangle gives a vector near zero, which the grid test uses to skip it.
    return cross(sub(corner(s, t, 1), corner(s, t, 0)), sub(corner(s, t, 2), corner(s, t, 0)));
}

void expect_near(const P& actual, const P& expected, float tolerance, const std::string& what)
{
    // The tolerance applies to each axis by itself, so the distance between the two points may be
    // up to about 1.7 times as large.
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(actual[a], expected[a], tolerance) << what << " axis " << a;
}

struct Made {
    std::string name;
    // Kept as a function so that the shape is built inside the caller's loop, under its trace
    // message or between its two allocation counts.
    std::function<ShapePtr()> make;
};

const P ORIGIN{0, 0, 0};

std::vector<Made> solids()
{
    // The tests compare against the name "cube" to pick its centre and its corner check, so
    // renaming that entry would send it down the branch for solids on the unit sphere.
    return {{"tetrahedron", create_tetrahedron},   {"octahedron", create_octahedron},
            {"icosahedron", create_icosahedron},   {"dodecahedron", create_dodecahedron},
            {"cube", create_cube}};
}

std::vector<Made> spheres_and_rocks()
{
    std::vector<Made> made;
    // A level below zero belongs here too: it yields the undivided 12-point solid, as the count
    // table shows for -1.
    for (int n : {-2, 0, 1, 2, 3})
        made.push_back({"subdivided sphere " + std::to_string(n), [n] { return create_subdivided_sphere(n); }});
    for (int seed : {1, 7, -3})
        for (int n : {0, 2, 4})
            made.push_back({"rock " + std::to_string(seed) + "/" + std::to_string(n),
                            [seed, n] { return create_rock(seed, n); }});
    return made;
}

std::vector<Made> grids(int slices, int stacks)
{
    // The sizes are captured by value because the functions are called after this one has
    // returned, when its parameters are gone.
    return {{"parametric sphere", [=] { return create_parametric_sphere(slices, stacks); }},
            {"trefoil knot", [=] { return create_trefoil_knot(slices, stacks, 1.5f); }},
            {"klein bottle", [=] { return create_klein_bottle(slices, stacks); }}};
}

TEST(ShapeKit, EveryShapeHasItsCountsAndTheRecordsItPromises)
{
    struct Row {
        Made made;
        uint64_t points;
        uint64_t triangles;
        bool normals;
        bool uvs;
    };
    // One subdivision adds a point per edge and cuts each triangle in four: 12 points, 30 edges
    // and 20 triangles become 42 points and 80 triangles. At level n that is 10 * 4^n + 2 points
    // and 20 * 4^n triangles, so level 5 has 10242 and 20480. The dodecahedron's 36 triangles are
    // 12 pentagons cut into three each.
    std::vector<Row> rows = {
        {{"tetrahedron", create_tetrahedron}, 4, 4, false, false},
        {{"octahedron", create_octahedron}, 6, 8, false, false},
        {{"icosahedron", create_icosahedron}, 12, 20, false, false},
        {{"dodecahedron", create_dodecahedron}, 20, 36, false, false},
        {{"cube", create_cube}, 8, 12, false, false},
        {{"subdivided sphere -1", [] { return create_subdivided_sphere(-1); }}, 12, 20, false, false},
        {{"subdivided sphere 0", [] { return create_subdivided_sphere(0); }}, 12, 20, false, false},
        {{"subdivided sphere 1", [] { return create_subdivided_sphere(1); }}, 42, 80, false, false},
        {{"subdivided sphere 2", [] { return create_subdivided_sphere(2); }}, 162, 320, false, false},
        {{"subdivided sphere 5", [] { return create_subdivided_sphere(5); }}, 10242, 20480, false, false},
        {{"rock", [] { return create_rock(1, 2); }}, 162, 320, true, false},
    };
    // A grid repeats its seam, so 3 by 3 cells need 4 * 4 = 16 points and 2 * 9 = 18 triangles.
    // The 7 by 4 grid below needs 8 * 5 = 40 points and 2 * 28 = 56 triangles.
    for (const Made& grid : grids(3, 3))
        rows.push_back({grid, 16, 18, true, true});
    for (const Made& grid : grids(7, 4))
        rows.push_back({grid, 40, 56, true, true});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.made.name);
        const ShapePtr shape = row.made.make();
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->points.size(), 3 * row.points);
        EXPECT_EQ(shape->triangles.size(), 3 * row.triangles);
        EXPECT_EQ(shape->normals.size(), row.normals ? 3 * row.points : 0);
        EXPECT_EQ(shape->uvs.size(), row.uvs ? 2 * row.points : 0);
        for (uint32_t index : shape->triangles)
            EXPECT_LT(index, row.points);
    }
}

// Each edge appears once each way: a closed surface whose neighbouring triangles agree in turn,
// with no midpoint made twice.
void expect_closed(const Shape& shape)
{
    // The key is a directed edge. Triangle 0, 1, 2 records 0-1, 1-2 and 2-0, and the neighbour
    // across the first edge must record 1-0.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (uint64_t t = 0; t < shape.num_triangles(); ++t)
        for (int c = 0; c < 3; ++c)
            ++edges[{shape.triangles[3 * t + c], shape.triangles[3 * t + (c + 1) % 3]}];
    // A count of two means that two triangles run along an edge the same way, so one is turned
    // over or too many meet there. A missing reverse means a hole, which is also how a duplicated
    // midpoint shows up.
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        const auto back = edges.find({edge.second, edge.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << edge.first << "-" << edge.second;
    }
}

TEST(ShapeKit, WeldedSolidsSpheresAndRocksAreClosedAndFaceOutward)
{
    std::vector<Made> shapes = solids();
    const std::vector<Made> more = spheres_and_rocks();
    shapes.insert(shapes.end(), more.begin(), more.end());
    for (const Made& made : shapes) {
        SCOPED_TRACE(made.name);
        const ShapePtr shape = made.make();
        ASSERT_TRUE(shape);
        expect_closed(*shape);
        // The cube spans 0 to 1 on each axis, so its middle is at one half, while the other shapes
        // are built about the origin. The dot product below is positive when this centre lies
        // behind the triangle's plane.
        const P centre = made.name == "cube" ? P{0.5f, 0.5f, 0.5f} : ORIGIN;
        for (uint64_t t = 0; t < shape->num_triangles(); ++t)
            EXPECT_GT(dot(facing(*shape, t), sub(corner(*shape, t, 0), centre)), 0.0f) << "triangle " << t;
    }
}

// Convex with every point behind every face's plane: a pentagon cut wrongly, or a corner in the
// wrong place, puts some point in front of some face.
TEST(ShapeKit, SolidsAreConvexWithDistinctPointsOnTheUnitSphereOrTheUnitCube)
{
    for (const Made& made : solids()) {
        SCOPED_TRACE(made.name);
        const ShapePtr shape = made.make();
        ASSERT_TRUE(shape);
        for (uint64_t k = 0; k < shape->num_points(); ++k) {
            const P p = point(*shape, k);
            if (made.name == "cube")
                for (float value : p)
                    EXPECT_TRUE(value == 0.0f || value == 1.0f) << value;
            else
                EXPECT_NEAR(length(p), 1.0f, 1e-6f) << "point " << k;
            // Half a unit is a loose bound: the closest pair among these solids is a dodecahedron
            // edge, about 0.71 long on the unit sphere. Starting from the earlier points compares
            // each pair once.
            for (uint64_t other = 0; other < k; ++other)
                EXPECT_GT(length(sub(p, point(*shape, other))), 0.5f) << k << " and " << other;
        }
        // Points in the triangle's own plane, such as the rest of its pentagon, give a product of
        // zero, so the comparison allows equality and a little rounding.
        for (uint64_t t = 0; t < shape->num_triangles(); ++t) {
            const P out = facing(*shape, t);
            for (uint64_t k = 0; k < shape->num_points(); ++k)
                EXPECT_LE(dot(out, sub(point(*shape, k), corner(*shape, t, 0))), 1e-5f) << t << " " << k;
        }
    }
}

TEST(ShapeKit, SubdividedSpheresLieOnTheUnitSphere)
{
    // The middle of a straight edge lies inside the sphere, at a radius of about 0.85 for the
    // first split, so new points have to be pushed out to length one. Three levels would show one
    // that was left behind.
    const ShapePtr shape = create_subdivided_sphere(3);
    ASSERT_TRUE(shape);
    for (uint64_t k = 0; k < shape->num_points(); ++k)
        EXPECT_NEAR(length(point(*shape, k)), 1.0f, 1e-6f) << "point " << k;
}

// Unit normals, perpendicular to the surface, on the side the triangles turn to, and texture
// coordinates (i / slices, j / stacks) on a grid of rows of slices + 1 points.
TEST(ShapeKit, GridsHaveUnitNormalsAcrossTheSurfaceOnTheSideTheirTrianglesFace)
{
    // Three by three is the smallest grid accepted, five by nine tells rows from columns, and 64
    // by 48 is fine enough for the checks that treat the surface as smooth.
    for (const auto& [slices, stacks] : std::vector<std::pair<int, int>>{{3, 3}, {5, 9}, {64, 48}}) {
        for (const Made& made : grids(slices, stacks)) {
            SCOPED_TRACE(made.name + " " + std::to_string(slices) + "x" + std::to_string(stacks));
            const ShapePtr shape = made.make();
            ASSERT_TRUE(shape);
            for (uint64_t k = 0; k < shape->num_points(); ++k) {
                EXPECT_NEAR(length(normal(*shape, k)), 1.0f, 1e-5f) << "point " << k;
                // The remainder is the column and the quotient the row. With 3 slices a row has 4
                // points, so point 6 is column 2 of row 1 and its first coordinate is 2/3.
                EXPECT_FLOAT_EQ(shape->uvs[2 * k], float(k % (slices + 1)) / float(slices)) << k;
                EXPECT_FLOAT_EQ(shape->uvs[2 * k + 1], float(k / (slices + 1)) / float(stacks)) << k;
            }
            // A coarse knot or bottle cuts across its own bends; the sphere never does.
            const bool fine = slices >= 64 || made.name == "parametric sphere";
            for (uint64_t t = 0; fine && t < shape->num_triangles(); ++t) {
                const P out = facing(*shape, t);
                // A whole row of the sphere's points meets at each pole, so some triangles there
                // have no area and no side to face.
                if (length(out) < 1e-6f)
                    continue;
                // The sum is not divided by three because only the sign of the product below
                // matters.
                const P normals = add(add(normal(*shape, shape->triangles[3 * t]),
                                          normal(*shape, shape->triangles[3 * t + 1])),
                                      normal(*shape, shape->triangles[3 * t + 2]));
                EXPECT_GT(dot(out, normals), 0.0f) << "triangle " << t;
            }
            if (slices < 64)
                continue;
            // Neighbours along each direction stay in the tangent plane on a fine grid.
            for (uint64_t j = 1; j < uint64_t(stacks); ++j) {
                for (uint64_t i = 1; i < uint64_t(slices); ++i) {
                    const uint64_t k = j * (slices + 1) + i;
                    const P n = normal(*shape, k);
                    // Taking the points on both sides of k cancels most of the effect of
                    // curvature. The limit of 0.01 times the length then bounds the angle off the
                    // tangent plane to about 0.6 degrees, whatever the spacing.
                    const P along_u = sub(point(*shape, k + 1), point(*shape, k - 1));
                    const P along_v = sub(point(*shape, k + slices + 1), point(*shape, k - slices - 1));
                    EXPECT_LT(std::abs(dot(n, along_u)), 0.01f * length(along_u)) << i << "," << j;
                    EXPECT_LT(std::abs(dot(n, along_v)), 0.01f * length(along_v)) << i << "," << j;
                }
            }
        }
    }
}

TEST(ShapeKit, ParametricSphereRunsFromPoleToPoleWithRadialNormals)
{
    const ShapePtr shape = create_parametric_sphere(8, 6);
    ASSERT_TRUE(shape);
    for (uint64_t k = 0; k < shape->num_points(); ++k) {
        const P p = point(*shape, k);
        EXPECT_NEAR(length(p), 1.0f, 1e-6f);
        expect_near(normal(*shape, k), p, 1e-6f, "normal " + std::to_string(k));
    }
    // Rows have 8 + 1 = 9 points. Index 6 * 9 + 4 is in the last row, where any column is the
    // pole, and 3 * 9 + 2 is halfway down and 2 of 8 slices round.
    expect_near(point(*shape, 0), {0, 0, 1}, 1e-6f, "first row");
    expect_near(point(*shape, 6 * 9 + 4), {0, 0, -1}, 1e-6f, "last row");
    expect_near(point(*shape, 3 * 9 + 2), {0, 1, 0}, 1e-6f, "equator a quarter round");
}

P trefoil(float t)
{
    // The sums for x and y can reach at most 1 + 2 = 3, so dividing by three keeps the curve
    // within one unit of the origin on each axis.
    return {(std::sin(t) + 2 * std::sin(2 * t)) / 3, (std::cos(t) - 2 * std::cos(2 * t)) / 3, -std::sin(3 * t) / 3};
}

// Every point sits a tenth of the radius out from the curve along its normal, normals cross the
// curve at right angles, and the frame carried round the loop brings the last ring back onto the
// first.
TEST(ShapeKit, TrefoilKnotIsATubeAboutItsCurveThatClosesOnItself)
{
    for (const auto& [slices, stacks, radius] :
         std::vector<std::tuple<int, int, float>>{{3, 3, 1.0f}, {4, 4, 1.0f}, {7, 5, 2.0f}, {96, 8, 0.5f}}) {
        SCOPED_TRACE(std::to_string(slices) + "x" + std::to_string(stacks));
        const ShapePtr shape = create_trefoil_knot(slices, stacks, radius);
        ASSERT_TRUE(shape);
        const uint64_t columns = slices + 1;
        for (uint64_t k = 0; k < shape->num_points(); ++k) {
            // The first texture coordinate is the share of the loop travelled, so 0.25 gives a
            // quarter turn, about 1.57. The test therefore depends on these coordinates being
            // right, not only on the points.
            const float t = 6.2831855f * shape->uvs[2 * k];
            const P centre = scaled(trefoil(t), radius);
            const P n = normal(*shape, k);
            // Stepping back along the normal by the tube's radius must land on the curve; for a
            // knot of radius 2 that step is 0.2.
            expect_near(sub(point(*shape, k), scaled(n, 0.1f * radius)), centre, 2e-5f, "point " + std::to_string(k));
            // A central difference stands in for the tangent. The knot's radius can be left out
            // because scaling does not change the direction and the limit below is relative to the
            // length.
            const P tangent = sub(trefoil(t + 1e-3f), trefoil(t - 1e-3f));
            EXPECT_LT(std::abs(dot(n, tangent)), 1e-3f * length(tangent)) << "point " << k;
        }
        // The last column is the first after a full loop. Points are compared at the same j, so a
        // frame that came back rotated would fail even though both rings cover the same circle.
        for (uint64_t j = 0; j <= uint64_t(stacks); ++j) {
            const uint64_t first = j * columns;
            const uint64_t last = first + slices;
            expect_near(point(*shape, last), point(*shape, first), 1e-4f, "ring " + std::to_string(j));
            expect_near(normal(*shape, last), normal(*shape, first), 1e-4f, "ring " + std::to_string(j));
        }
    }
}

// Carried without twisting, the frame turns about the curve only by the even share of the
// closing turn each column takes: the same small twist from every column to the next, where a
// frame tied to the curve's bending or to a fixed direction twists by varying amounts.
TEST(ShapeKit, TrefoilKnotFrameTwistsEvenlyAlongTheCurve)
{
    const int slices = 512;
    const ShapePtr shape = create_trefoil_knot(slices, 4, 1.0f);
    ASSERT_TRUE(shape);
    // The twist is about the sine of a small angle, so it lies between -1 and 1. Starting the two
    // limits at the opposite ends lets the first column replace both.
    float least = 1.0f, most = -1.0f;
    for (int i = 0; i < slices; ++i) {
        const float t = 6.2831855f * float(i) / float(slices);
        // This is three times the exact derivative of the reference curve; the factor drops out
        // when the tangent is normalised on the next line.
        const P tangent{std::cos(t) + 4 * std::cos(2 * t), -std::sin(t) + 4 * std::sin(2 * t), -3 * std::cos(3 * t)};
        // Index i stays in the first row, so this follows one line along the tube. The binormal is
        // perpendicular to both the tangent and this normal, so the next normal's part along it
        // measures how far the frame has turned.
        const P binormal = cross(scaled(tangent, 1.0f / length(tangent)), normal(*shape, i));
        const float twist = dot(normal(*shape, i + 1), binormal);
        least = std::min(least, twist);
        most = std::max(most, twist);
    }
    EXPECT_LT(most - least, 1e-3f) << least << " to " << most;
}

TEST(ShapeKit, KleinBottleIsTheFigureEightImmersionAtAThirdGluedAtItsEnds)
{
    const int slices = 8, stacks = 12;
    const ShapePtr shape = create_klein_bottle(slices, stacks);
    ASSERT_TRUE(shape);
    // Nine points per row put v = 1/4 at row 3 of 12 and u = 1/2 at column 4 of 8, so the point
    // with both is index 3 * 9 + 4 = 31.
    const uint64_t columns = slices + 1;
    expect_near(point(*shape, 0), {2.0f / 3, 0, 0}, 1e-6f, "u 0, v 0");
    expect_near(point(*shape, 3 * columns), {1, 0, 0}, 1e-6f, "u 0, v 1/4");
    expect_near(point(*shape, 4), {-2.0f / 3, 0, 0}, 1e-6f, "u 1/2, v 0");
    expect_near(point(*shape, 3 * columns + 4), {-2.0f / 3, 0, 1.0f / 3}, 1e-6f, "u 1/2, v 1/4");
    // The far end is the near end turned half a figure-8 round: v meets 1 - v.
    for (uint64_t j = 0; j <= uint64_t(stacks); ++j)
        expect_near(point(*shape, j * columns + slices), point(*shape, (stacks - j) * columns), 1e-5f,
                    "row " + std::to_string(j));
}

TEST(ShapeKit, RocksAreFixedByTheirSeedAndStayWithinAQuarterOfTheUnitSphere)
{
    const ShapePtr rock = create_rock(5, 3);
    const ShapePtr again = create_rock(5, 3);
    const ShapePtr other = create_rock(6, 3);
    ASSERT_TRUE(rock && again && other);
    EXPECT_EQ(rock->points, again->points);
    EXPECT_EQ(rock->normals, again->normals);
    EXPECT_EQ(rock->triangles, again->triangles);
    EXPECT_NE(rock->points, other->points);
    // Another seed moves the points but must leave the connections alone, since these come from
    // the subdivision level.
    EXPECT_EQ(rock->triangles, other->triangles);
    // The seed is a plain int, so the list takes in zero, negative values and both ends of the
    // range, where negating or adding could overflow.
    for (int seed : {0, 1, 2, -1, INT_MAX, INT_MIN}) {
        const ShapePtr shape = create_rock(seed, 4);
        ASSERT_TRUE(shape);
        // Both starting values lie outside the permitted band of 0.75 to 1.25, so the first point
        // replaces them.
        float lowest = 2.0f, highest = 0.0f;
        for (uint64_t k = 0; k < shape->num_points(); ++k) {
            const P p = point(*shape, k);
            lowest = std::min(lowest, length(p));
            highest = std::max(highest, length(p));
            EXPECT_NEAR(length(normal(*shape, k)), 1.0f, 1e-5f);
            // Only the side is checked: a bumpy surface tilts its normals away from the radius,
            // but they must still point outward.
            EXPECT_GT(dot(normal(*shape, k), p), 0.0f);
        }
        EXPECT_GE(lowest, 0.75f - 1e-6f) << "seed " << seed;
        EXPECT_LE(highest, 1.25f + 1e-6f) << "seed " << seed;
        // A perfect sphere would pass both limits above, so a minimum spread is needed to show
        // that the noise does anything.
        EXPECT_GT(highest - lowest, 0.1f) << "seed " << seed << ": hardly a rock";
    }
}

// Smooth noise: the radii of neighbouring points differ little, where noise drawn afresh for
// every point would jump by up to half the unit.
TEST(ShapeKit, RockRadiiChangeSmoothlyBetweenNeighbours)
{
    const ShapePtr shape = create_rock(3, 5);
    ASSERT_TRUE(shape);
    float steepest = 0.0f;
    for (uint64_t t = 0; t < shape->num_triangles(); ++t) {
        // Each edge is met twice, once from either side, which does not alter the maximum.
        for (int c = 0; c < 3; ++c) {
            const P a = corner(*shape, t, c);
            const P b = corner(*shape, t, (c + 1) % 3);
            steepest = std::max(steepest, std::abs(length(a) - length(b)));
        }
    }
    // Neighbours at level 5 are roughly 0.035 apart on the unit sphere, so smooth noise has little
    // room to change between them.
    EXPECT_LT(steepest, 0.1f);
}

TEST(ShapeKit, ShapesRefusedForTheirSizeAllocateNothing)
{
    // 2^15 by 2^15 cells make 2^30 cells and 2^31 triangles, one more than an int can hold, so the
    // size check has to count in a wider type.
    const int half = 1 << 15;
    // Level 14 would need 20 * 4^14, about 5.4 billion triangles, while level 13 stays near 1.3
    // billion. For INT_MAX the power itself cannot be computed, so the level has to be limited
    // first. INT_MAX slices would likewise overflow an int once the extra column is added.
    const std::vector<Made> refused = {
        {"sphere 2x3", [] { return create_parametric_sphere(2, 3); }},
        {"sphere 3x2", [] { return create_parametric_sphere(3, 2); }},
        {"knot 0x0", [] { return create_trefoil_knot(0, 0, 1.0f); }},
        {"knot -5x10", [] { return create_trefoil_knot(-5, 10, 1.0f); }},
        {"klein 3x-3", [] { return create_klein_bottle(3, -3); }},
        {"klein 2x100", [] { return create_klein_bottle(2, 100); }},
        {"sphere of 2^31 triangles", [=] { return create_parametric_sphere(half, half); }},
        {"knot of 2^31 triangles", [=] { return create_trefoil_knot(half, half, 1.0f); }},
        {"klein of 2^31 triangles", [=] { return create_klein_bottle(half, half); }},
        {"knot of the most slices", [] { return create_trefoil_knot(INT_MAX, 3, 1.0f); }},
        {"klein of the most cells", [] { return create_klein_bottle(INT_MAX, INT_MAX); }},
        {"subdivided sphere 14", [] { return create_subdivided_sphere(14); }},
        {"subdivided sphere INT_MAX", [] { return create_subdivided_sphere(INT_MAX); }},
        {"rock 14", [] { return create_rock(1, 14); }},
        {"2^31 points", [] { return allocate_shape(MAX_SHAPE_COUNT + 1, 0, true, true); }},
        {"2^31 triangles", [] { return allocate_shape(3, MAX_SHAPE_COUNT + 1, false, false); }},
    };
    for (const Made& made : refused) {
        // The two counts enclose nothing but the call. The expectations come afterwards, because
        // reporting a failure may allocate memory of its own.
        const uint64_t before = allocation_count::allocations();
        const ShapePtr shape = made.make();
        const uint64_t after = allocation_count::allocations();
        EXPECT_FALSE(shape) << made.name;
        EXPECT_EQ(after, before) << made.name;
    }
}

TEST(ShapeKit, TranslateMovesEveryPoint)
{
    const ShapePtr cube = create_cube();
    ASSERT_TRUE(cube);
    // Moving coordinates of 0 and 1 by one half is exact in binary floating point, so the check
    // below can ask for equality.
    EXPECT_TRUE(translate(*cube, -0.5f, -0.5f, -0.5f));
    for (uint64_t k = 0; k < cube->num_points(); ++k)
        for (float value : point(*cube, k))
            EXPECT_EQ(std::abs(value), 0.5f);
    const ShapePtr sphere = create_parametric_sphere(3, 3);
    ASSERT_TRUE(sphere);
    // The move works in place, so the old points have to be copied first to have something to
    // compare with.
    const Shape before = *sphere;
    EXPECT_TRUE(translate(*sphere, 1.0f, 2.0f, -3.0f));
    for (uint64_t k = 0; k < sphere->num_points(); ++k)
        expect_near(point(*sphere, k), add(point(before, k), {1, 2, -3}), 1e-6f, std::to_string(k));
    // Sliding a surface does not turn it, so the normals must stay identical, not just close.
    EXPECT_EQ(sphere->normals, before.normals);
}

TEST(ShapeKit, UnweldGivesEveryTriangleThreePointsOfItsOwnCarryingTheirRecords)
{
    const ShapePtr shape = create_klein_bottle(3, 4);
    ASSERT_TRUE(shape);
    const Shape welded = *shape;
    ASSERT_TRUE(unweld(*shape));
    // The 3 by 4 bottle has 24 triangles, so its 20 shared points become 72 separate ones.
    ASSERT_EQ(shape->num_points(), 3 * welded.num_triangles());
    ASSERT_EQ(shape->num_triangles(), welded.num_triangles());
    ASSERT_EQ(shape->normals.size(), shape->points.size());
    ASSERT_EQ(shape->uvs.size(), 2 * shape->num_points());
    // After unwelding, corner c and point c are the same number, so c indexes the new records
    // directly while the old index leads to their source. Records are copied, not recomputed,
    // hence the exact comparisons.
    for (uint64_t c = 0; c < shape->triangles.size(); ++c) {
        EXPECT_EQ(shape->triangles[c], c);
        const uint32_t was = welded.triangles[c];
        EXPECT_EQ(point(*shape, c), point(welded, was));
        EXPECT_EQ(normal(*shape, c), normal(welded, was));
        EXPECT_EQ(shape->uvs[2 * c], welded.uvs[2 * was]);
        EXPECT_EQ(shape->uvs[2 * c + 1], welded.uvs[2 * was + 1]);
    }
    const ShapePtr solid = create_octahedron();
    ASSERT_TRUE(solid && unweld(*solid));
    // Eight triangles give 24 points, and the records the solid never had must stay empty instead
    // of being filled in.
    EXPECT_EQ(solid->num_points(), 24u);
    EXPECT_TRUE(solid->normals.empty() && solid->uvs.empty());
}

// Indices are 32-bit: past 65,535 points they keep counting instead of wrapping.
TEST(ShapeKit, AnUnweldedSixTimesSubdividedSphereNamesAllItsPoints)
{
    // Welded, this sphere has 40,962 points, which 16 bits could still number; only unwelding,
    // with 81,920 * 3 = 245,760, passes that limit.
    const ShapePtr sphere = create_subdivided_sphere(6);
    ASSERT_TRUE(sphere && unweld(*sphere));
    ASSERT_EQ(sphere->num_points(), 245760u);
    // An assertion, not an expectation, so that one wrong index does not print hundreds of
    // thousands of failures.
    for (uint64_t c = 0; c < sphere->triangles.size(); ++c)
        ASSERT_EQ(sphere->triangles[c], c);
    for (uint64_t t = 0; t < sphere->num_triangles(); ++t)
        ASSERT_GT(dot(facing(*sphere, t), corner(*sphere, t, 0)), 0.0f) << "triangle " << t;
}

// The generator unwelds solids before it computes their normals: each corner then takes its
// own face's normal, while a welded point takes the mean of the faces round it.
TEST(ShapeKit, ComputedNormalsAreTheNormalisedSumOfTheTrianglesRoundEachPoint)
{
    const ShapePtr cube = create_cube();
    // The order matters: centring the cube makes the plane distance below one half, and unwelding
    // before computing keeps the faces from sharing normals. The chain stops at the first step
    // that fails.
    ASSERT_TRUE(cube && translate(*cube, -0.5f, -0.5f, -0.5f) && unweld(*cube) && compute_normals(*cube));
    for (uint64_t k = 0; k < cube->num_points(); ++k) {
        const P n = normal(*cube, k);
        // A unit normal along an axis has absolute parts that sum to 1, while one averaged over
        // three cube faces would sum to about 1.73.
        EXPECT_FLOAT_EQ(std::abs(n[0]) + std::abs(n[1]) + std::abs(n[2]), 1.0f) << k;
        // The faces of the centred cube lie half a unit from the origin, so a normal pointing
        // inward would give -0.5.
        EXPECT_FLOAT_EQ(dot(n, point(*cube, k)), 0.5f) << "corner " << k << " is on the face";
    }
    const ShapePtr octahedron = create_octahedron();
    ASSERT_TRUE(octahedron && compute_normals(*octahedron));
    // The four faces round each corner are placed evenly, so their sideways parts cancel and the
    // sum points along the corner's own axis.
    for (uint64_t k = 0; k < octahedron->num_points(); ++k)
        expect_near(normal(*octahedron, k), point(*octahedron, k), 1e-6f, std::to_string(k));
    // A point no triangle uses has no direction to take.
    Shape lonely = *octahedron;
    // Three more floats make point 6 after the octahedron's 0 to 5, with the triangles left as
    // they were. The copy already holds six normals, so the call has to make room for a seventh.
    lonely.points.insert(lonely.points.end(), {5, 5, 5});
    ASSERT_TRUE(compute_normals(lonely));
    // The sum for this point has length zero, so dividing by it would give NaN; the normal has to
    // stay zero instead.
    EXPECT_EQ(normal(lonely, 6), (P{0, 0, 0}));
}

TEST(ShapeKit, OperationsRefuseShapesThatNameMissingPoints)
{
    const ShapePtr shape = create_tetrahedron();
    ASSERT_TRUE(shape);
    // The tetrahedron's points are 0 to 3, so 4 is the first index out of range. It sits in the
    // last corner of the second triangle, so checking only the first would miss it.
    shape->triangles[5] = 4;
    const Shape broken = *shape;
    EXPECT_FALSE(unweld(*shape));
    EXPECT_FALSE(compute_normals(*shape));
    // A refused operation must leave the shape as it was, so the indices have to be checked before
    // anything is written.
    EXPECT_EQ(shape->points, broken.points);
    EXPECT_EQ(shape->triangles, broken.triangles);
    EXPECT_TRUE(shape->normals.empty());
    Shape short_normals = *create_tetrahedron();
    // One normal for four points is neither an absent record nor a full one, and unwelding would
    // read past its end.
    short_normals.normals = {0, 0, 1};
    EXPECT_FALSE(unweld(short_normals));
}

}  // namespace

}  // namespace shape_kit_test
