// Torus knots and ribbons: their table rows, steps, facets and paths they cannot build, rings
// of the knot, the ribbon's points and setters, and shapes without a direction.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/mesh/mesh_plane.h"
#include "core/mesh/mesh_pq_torus.h"
#include "core/mesh/mesh_ribbon.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_generator_table.h"

namespace {

using namespace mesh_generator_table;
using mesh_test::face_of;
using mesh_test::vectors_near;
using vyk::MeshData;
using vyk::MeshPlane;
using vyk::MeshPQTorus;
using vyk::MeshRibbon;

// Step j, facet i of a knot of f facets: vertex j(f + 1) + i. Where the strip passes from one
// facet band to the next it draws a triangle across the tube both ways round, two for each of
// the f - 1 passages. Without colours the vertices keep the allocation's (0, 0, 0, 1).
const vec4 UNCOLOURED(0, 0, 0, 1);

// Copies the parameters into the lambda, so building the knot does not depend on this call's
// arguments still existing. The build is checked inside the lambda, so a refused row shows up as a
// failed build and not just as wrong counts.
Make pq_torus(int steps, int facets, float scale, float thickness, float clumps, float clump_offset,
              float clump_scale, float u_scale, float v_scale, float p, float q)
{
    // Parameters go in before the build, which reads them. The order is steps, facets, scale,
    // thickness, three clump values, two texture scales, p and q; most are plain floats, so
    // swapped arguments would still compile.
    return generator<MeshPQTorus>([=](MeshPQTorus& knot) {
        knot.set_build_params(steps, facets, scale, thickness, clumps, clump_offset, clump_scale,
                              u_scale, v_scale, p, q);
        EXPECT_TRUE(knot.build(nullptr));
    });
}

// A knot has (steps + 1)(facets + 1) + 1 vertices, because the closing ring and the closing facet
// are stored again with their own texture coordinates. 256 x 16 gives 257 · 17 + 1 = 4370. The
// face figure is 2 · (steps + 1) · facets, here 2 · 257 · 16 = 8224, which is also the number of
// strip indices; the strip therefore draws two triangles fewer.
std::vector<Case> pq_torus_cases()
{
    // Shared by vertices 0, 16, 4352 and 4368: the seam facet and the closing ring land exactly on
    // the start, and they differ in texture coordinates alone.
    const vec4 first(1.3908807f, 1.8077887f, 0.026831902f, 1);
    const vec4 first_normal(-0.70419593f, 0.70419593f, 0.090643104f, 0);
    const vec4 small_first(1.5997889f, 2.4002111f, 0.2267014f, 1);
    // Kept: the last vertex is allocated but never written nor indexed.
    const vec4 unwritten(0, 0, 0, 1);
    // Texture coordinates are u_scale · i / facets and v_scale · j / steps. Vertex 2000 is 117 ·
    // 17 + 11, so it has u = 4 · 11 / 16 = 2.75 and v = 64 · 117 / 256 = 29.25. In the index
    // strip, each facet band runs through all the rings, taking facet i + 1 before facet i; with
    // 17 rings a band is 34 indices long, so index 34 starts the second band at vertex 2.
    return {
        {"default torus knot", built<MeshPQTorus>(), 4370, 8224, 0, std::nullopt,
         Winding::CounterClockwise,
         {{0, first, uv(0, 0), first_normal},
          {1, vec4(1.4286851f, 1.8209234f, -0.030101946f, 1), uv(0.25f, 0),
           vec4(-0.60664907f, 0.7877345f, -0.10701061f, 0)},
          {16, first, uv(4, 0), first_normal},
          {18, vec4(1.5312943f, 1.9201765f, 0.10117118f, 1), uv(0.25f, 0.25f),
           vec4(-0.56973861f, 0.81946858f, 0.062202639f, 0)},
          {2000, vec4(1.8365905f, -0.50936944f, -1.1351633f, 1), uv(2.75f, 29.25f),
           vec4(-0.91689249f, 0.05380937f, 0.39549047f, 0)},
          {4352, first, uv(0, 64), first_normal},
          {4368, first, vec4(4, 64, 0, 1), first_normal},
          {4369, unwritten, unwritten}},
         {}, {},
         Bounds{vec4(-2.5911454f, -2.0263577f, -2.605371f, 1),
                vec4(2.3459355f, 2.0226883f, 2.4449258f, 1)},
         0, UNCOLOURED, Drawn::IndexStrip, std::nullopt, 2 * 15,
         {{0, 1}, {1, 0}, {2, 18}, {3, 17}, {8222, 4368}, {8223, 4367}}},
        {"coarse swollen knot (1, 2)", pq_torus(16, 4, 2, 0.5f, 2, 0.5f, 0.25f, 2, 3, 1, 2), 86,
         136, 0, std::nullopt, Winding::CounterClockwise,
         {{0, small_first, uv(0, 0), vec4(-0.656409f, 0.656409f, 0.37182583f, 0)},
          {1, vec4(2.3454373f, 2.4203568f, -0.13226044f, 1), uv(0.5f, 0),
           vec4(0.6169314f, 0.75073341f, -0.23620964f, 0)},
          {6, vec4(2.9749446f, 2.0360403f, 1.4166267f, 1), uv(0.5f, 0.1875f),
           vec4(0.76443071f, 0.19651264f, 0.61402645f, 0)},
          {12, vec4(2.3949904f, -0.20945796f, 1.8476503f, 1), uv(1, 0.375f)},
          {18, vec4(1.1623825f, -1.5124267f, 2.1708635f, 1), uv(1.5f, 0.5625f)},
          {80, small_first, uv(0, 3)},
          {84, small_first, vec4(2, 3, 0, 1)},
          {85, unwritten, unwritten}},
         {}, {},
         Bounds{vec4(-2.9749446f, -2.3160004f, -2.8312176f, 1),
                vec4(2.9749446f, 2.4203568f, 2.8312176f, 1)},
         0, UNCOLOURED, Drawn::IndexStrip, std::nullopt, 2 * 3,
         {{0, 1}, {1, 0}, {2, 6}, {3, 5}, {34, 2}, {35, 1}, {135, 83}}},
        // Every vertex sits on the circle of radius 2 at height 2, except the unwritten last one
        // at the origin, which the bounds take in.
        {"knot of thickness 0 lies on its curve", pq_torus(8, 4, 2, 0, 12, 6, 0.5f, 4, 64, 1, 0),
         46, 72, 0, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(2, 2, 0, 1), uv(0, 0), vec4(0, 0, 0, 0)},
          {6, vec4(1.4142135f, 2, 1.4142135f, 1), uv(1, 8), vec4(0, 0, 0, 0)},
          {11, vec4(0, 2, 2, 1), uv(1, 16), vec4(0, 0, 0, 0)},
          {23, vec4(-2, 2, 0, 1), uv(3, 32), vec4(0, 0, 0, 0)}},
         {}, {}, Bounds{vec4(-2, 0, -2, 1), vec4(2, 2, 2, 1)}, 72 - 2, UNCOLOURED,
         Drawn::IndexStrip},
    };
}

// A ribbon through these points, given its settings first.
Make ribbon(std::vector<vec4> points, float thickness = 2, vec4 cross = vec4(0, 1, 0, 0))
{
    // The points are held by value in the lambda, so a row may pass a temporary list.
    return generator<MeshRibbon>([=](MeshRibbon& r) {
        r.set_thickness(thickness);
        r.set_cross_vector(cross);
        for (const vec4& p : points)
            r.add_point(p);
        EXPECT_TRUE(r.build(nullptr));
    });
}

// Texture coordinates of the two sides.
vec4 negative_side() { return vec4(0, 0, 0, 1); }
// The two sides differ in v alone. u stays 0 at each point of the path, so these coordinates do
// not advance along the ribbon's length.
vec4 positive_side() { return vec4(0, 1, 0, 1); }

// Each segment's strip triangles: the first faces the cross vector's side, the next three lie
// on the segment's other half both ways round, and the two that lead into the next segment have
// no area. Ribbons write no normals.
std::vector<Case> ribbon_cases()
{
    // The direction that a ribbon's first triangle is expected to face. With no normals to judge
    // winding by, the rows have to supply it; it equals the row's cross vector.
    const vec4 up = UP;
    const vec4 no_normal(0, 0, 0, 1);
    // Both faces are read as one strip, 0 1 2 3 1 2, which draws 0-1-2, 1-2-3, 2-3-1 and 3-1-2:
    // four triangles from two faces, the last three covering the same half. A second segment
    // appends 2 3 4 5 3 4, and the join adds 1-2-2 and 2-2-3, the two triangles without area that
    // the longer rows count.
    const std::vector<std::pair<unsigned long, Face>> segment_faces = {{0, {0, 1, 2}},
                                                                       {1, {3, 1, 2}}};
    // Point k owns vertices 2k (negative side) and 2k + 1 (positive side), each half the thickness
    // away along direction × cross vector. For a path along X with cross Y the side is (1, 0, 0) ×
    // (0, 1, 0) = (0, 0, 1). Turning towards +Z makes it (-1, 0, 0), so the positive edges z = 1
    // and x = 9 meet at (9, 0, 1), while the negative vertex keeps the incoming offset (10, 0,
    // -1).
    return {
        {"ribbon of two points", ribbon({vec4(0, 0, 0, 1), vec4(10, 0, 0, 1)}), 4, 2, 0, no_normal,
         Winding::CounterClockwise,
         {{0, vec4(0, 0, -1, 1), negative_side()},
          {1, vec4(0, 0, 1, 1), positive_side()},
          {2, vec4(10, 0, -1, 1), negative_side()},
          {3, vec4(10, 0, 1, 1), positive_side()}},
         segment_faces, {}, Bounds{vec4(0, 0, -1, 1), vec4(10, 0, 1, 1)}, 0, vec4(1, 1, 1, 1),
         Drawn::FaceStrip, up, 3},
        {"ribbon keeps its width at a straight joint",
         ribbon({vec4(0, 0, 0, 1), vec4(10, 0, 0, 1), vec4(20, 0, 0, 1)}), 6, 4, 0, no_normal,
         Winding::CounterClockwise,
         {{2, vec4(10, 0, -1, 1), negative_side()},
          {3, vec4(10, 0, 1, 1), positive_side()},
          {4, vec4(20, 0, -1, 1), negative_side()},
          {5, vec4(20, 0, 1, 1), positive_side()}},
         {{2, {2, 3, 4}}, {3, {5, 3, 4}}}, {}, Bounds{vec4(0, 0, -1, 1), vec4(20, 0, 1, 1)}, 2,
         vec4(1, 1, 1, 1), Drawn::FaceStrip, up, 6},
        {"ribbon turning to its positive side mitres that side",
         ribbon({vec4(0, 0, 0, 1), vec4(10, 0, 0, 1), vec4(10, 0, 10, 1)}), 6, 4, 0, no_normal,
         Winding::CounterClockwise,
         {{2, vec4(10, 0, -1, 1), negative_side()},
          {3, vec4(9, 0, 1, 1), positive_side()},
          {4, vec4(11, 0, 10, 1), negative_side()},
          {5, vec4(9, 0, 10, 1), positive_side()}},
         {}, {}, Bounds{vec4(0, 0, -1, 1), vec4(11, 0, 10, 1)}, 2, vec4(1, 1, 1, 1),
         Drawn::FaceStrip, up, 6},
        {"ribbon turning to its negative side mitres that side",
         ribbon({vec4(0, 0, 0, 1), vec4(10, 0, 0, 1), vec4(10, 0, -10, 1)}), 6, 4, 0, no_normal,
         Winding::CounterClockwise,
         {{2, vec4(9, 0, -1, 1), negative_side()},
          {3, vec4(10, 0, 1, 1), positive_side()},
          {4, vec4(9, 0, -10, 1), negative_side()},
          {5, vec4(11, 0, -10, 1), positive_side()}},
         {}, {}, Bounds{vec4(0, 0, -10, 1), vec4(11, 0, 1, 1)}, 2, vec4(1, 1, 1, 1),
         Drawn::FaceStrip, up, 6},
        {"ribbon of thickness 4 across Z", ribbon({vec4(0, 0, 0, 1), vec4(0, 10, 0, 1)}, 4, FRONT),
         4, 2, 0, no_normal, Winding::CounterClockwise,
         {{0, vec4(-2, 0, 0, 1), negative_side()},
          {1, vec4(2, 0, 0, 1), positive_side()},
          {2, vec4(-2, 10, 0, 1), negative_side()},
          {3, vec4(2, 10, 0, 1), positive_side()}},
         segment_faces, {}, Bounds{vec4(-2, 0, 0, 1), vec4(2, 10, 0, 1)}, 0, vec4(1, 1, 1, 1),
         Drawn::FaceStrip, FRONT, 3},
    };
}

}  // namespace

namespace mesh_generator_table {

// Sits outside the unnamed namespace so that other translation units can link to it; the two
// tables it joins have internal linkage and cannot be reached from there.
std::vector<Case> knot_and_ribbon_rows() { return join_rows({pq_torus_cases, ribbon_cases}); }

}  // namespace mesh_generator_table

namespace {

// ---- Torus knot ----

TEST(MeshGeneratorsTest, AKnotWithoutStepsOrFacetsFailsToBuildWithAMessage)
{
    // Two negative counts matter as a pair: (-3 + 1)(-3 + 1) + 1 = 5 is a plausible vertex count,
    // so each value has to be checked by itself and not just the product.
    const std::pair<int, int> counts[] = {{0, 16}, {256, 0}, {-1, 16}, {256, -5}, {-3, -3}};
    for (const auto& count : counts) {
        SCOPED_TRACE(testing::Message() << "steps " << count.first << ", facets " << count.second);
        LogCapture capture;
        Owned<MeshPQTorus> knot = make<MeshPQTorus>();
        knot->set_name("knot");
        // A good build comes first so that the zero counts below prove something: a refused knot
        // drops the geometry it had, unlike a ribbon, which keeps it.
        ASSERT_TRUE(knot->build(nullptr));
        // No call marks the knot for rebuilding here, so the setter has to do it. If it did not,
        // the next build could succeed by simply keeping the old mesh.
        knot->set_build_params(count.first, count.second, 1, 0.2f, 12, 6, 0.5f, 4, 64, 2, 5);
        EXPECT_FALSE(knot->build(nullptr));
        // The failed attempt still clears the build state, so the knot is not left marked for
        // another try with the same counts.
        EXPECT_FALSE(knot->get_build_state());
        EXPECT_EQ(knot->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(knot->get_num_faces(nullptr), 0u);
        // The id is part of the expected text because the message must identify this very knot,
        // and each pass of the loop makes a new one.
        EXPECT_TRUE(capture.has_line_starting("Mesh knot::" + std::to_string(knot->getid()) +
                                              " - torus knot not built"));
    }
}

// Counts a signed 32-bit int would wrap: (65,535 + 1)² + 1 vertices wrap to 1.
TEST(MeshGeneratorsTest, AKnotTooLargeToBuildIsRefusedBeforeAllocation)
{
    struct Row {
        int steps;
        int facets;
        const char* message;
    };
    // The count in the message comes from (steps + 1)(facets + 1) + 1, so 65535 x 1023 gives 65536
    // · 1024 + 1 = 67108865. In the second row, adding one to 2147483647 already overflows an int
    // before anything is multiplied, so the widening must come before the addition.
    const Row rows[] = {
        {65535, 65535, "vertices memory allocation failed (bad alloc - 4294967297 vertices"},
        {2147483647, 2147483647, "vertices memory allocation failed (bad alloc"},
        // One vertex past what a mesh holds.
        {65535, 1023, "(bad alloc - 67108865 vertices required). A mesh holds at most"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.steps << " x " << row.facets);
        LogCapture capture;
        Owned<MeshPQTorus> knot = make<MeshPQTorus>();
        knot->set_name("knot");
        knot->set_build_params(row.steps, row.facets, 1, 0.2f, 12, 6, 0.5f, 4, 64, 2, 5);
        EXPECT_FALSE(knot->build(nullptr));
        EXPECT_EQ(knot->get_num_vertices(nullptr), 0u);
        bool logged = false;
        // The expected text is searched for anywhere in a line, since the last row's fragment
        // begins in the middle of the message.
        for (const std::string& line : capture.lines())
            logged = logged || line.find(row.message) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

// Compares x, y and z and leaves w out.
float distance(const vec4& a, const vec4& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Radii of each ring around its centre (the mean of its facets' vertices, which evenly spaced
// facets put on the curve).
std::vector<std::vector<float>> ring_radii(MeshData& data, unsigned long steps,
                                           unsigned long facets)
{
    const float n = static_cast<float>(facets);
    std::vector<std::vector<float>> rings;
    // The closing ring is skipped, as it repeats ring 0.
    for (unsigned long j = 0; j < steps; ++j) {
        vec4 centre(0, 0, 0, 1);
        // Stops before the seam vertex at i = facets. It repeats facet 0, and counting it would
        // pull the mean off the curve and make the radii uneven. The stride still includes it:
        // with 8 facets, ring 2 starts at vertex 18.
        for (unsigned long i = 0; i < facets; ++i) {
            const vec4 p = data.get_position_4f(j * (facets + 1) + i);
            centre = vec4(centre.x + p.x / n, centre.y + p.y / n, centre.z + p.z / n, 1);
        }
        std::vector<float> radii;
        for (unsigned long i = 0; i < facets; ++i)
            radii.push_back(distance(data.get_position_4f(j * (facets + 1) + i), centre));
        rings.push_back(radii);
    }
    return rings;
}

TEST(MeshGeneratorsTest, WithoutClumpsEveryRingOfTheKnotIsACircleOfItsThickness)
{
    Owned<MeshPQTorus> knot = make<MeshPQTorus>();
    // The seventh argument, the clump scale, is 0 here. It multiplies the sine and cosine of the
    // swelling, so the other clump values, 12 and 6, drop out and the radius factor is exactly 1.
    knot->set_build_params(32, 8, 1.5f, 0.3f, 12, 6, 0, 4, 64, 2, 5);
    ASSERT_TRUE(knot->build(nullptr));
    for (const std::vector<float>& ring : ring_radii(*knot->get_mesh_data(), 32, 8))
        for (float radius : ring)
            EXPECT_NEAR(radius, 0.3f, 1e-5f);

    // Swollen, the rings are ellipses whose axes follow the phase along the knot.
    knot->set_build_params(32, 8, 1.5f, 0.3f, 12, 6, 0.5f, 4, 64, 2, 5);
    // The same object is built twice; the second build picks up the new clump scale because
    // setting the parameters is enough to have the knot remade.
    ASSERT_TRUE(knot->build(nullptr));
    const std::vector<std::vector<float>> swollen = ring_radii(*knot->get_mesh_data(), 32, 8);
    for (unsigned long j = 0; j < swollen.size(); ++j) {
        // The phase starts at the clump offset and gains clumps · 2π over the whole knot. At step
        // 0 it is 6, so facet 0 has radius 0.3 · (0.5 · cos 6 + 1) ≈ 0.444 and facet 2, a quarter
        // turn further round, 0.3 · (0.5 · sin 6 + 1) ≈ 0.258.
        const float phase = 6.0f + 12.0f * static_cast<float>(j) * 3.1415927f * 2.0f / 32.0f;
        SCOPED_TRACE(testing::Message() << "step " << j);
        // Facet 0 lies along the binormal, facet 2 along the normal.
        EXPECT_NEAR(swollen[j][0], 0.3f * std::abs(std::cos(phase) * 0.5f + 1.0f), 1e-5f);
        EXPECT_NEAR(swollen[j][2], 0.3f * std::abs(std::sin(phase) * 0.5f + 1.0f), 1e-5f);
    }
}

TEST(MeshGeneratorsTest, AKnotBuildsThroughTheNodeBuildWhichAlsoBuildsItsChildren)
{
    Owned<MeshPQTorus> knot = make<MeshPQTorus>();
    MeshPlane* child = new MeshPlane;
    knot->add_child(child);
    EXPECT_TRUE(knot->build(nullptr));
    EXPECT_EQ(knot->get_num_vertices(nullptr), 4370u);
    // A plane has no vertices until it is built, so its count shows whether the parent's build
    // reached it. The ribbon half below checks the reverse, where the child stays marked and
    // empty.
    EXPECT_EQ(child->get_num_vertices(nullptr), 25u);

    // A ribbon's own build leaves its children alone.
    Owned<MeshRibbon> ribbon = make<MeshRibbon>();
    MeshPlane* unbuilt = new MeshPlane;
    ribbon->add_child(unbuilt);
    ribbon->add_point(vec4(0, 0, 0, 1));
    ribbon->add_point(vec4(1, 0, 0, 1));
    EXPECT_TRUE(ribbon->build(nullptr));
    EXPECT_TRUE(unbuilt->get_build_state());
    EXPECT_EQ(unbuilt->get_num_vertices(nullptr), 0u);
}

// ---- Ribbon ----

TEST(MeshGeneratorsTest, ARibbonCountsItsPointsAndNeedsTwoToBuild)
{
    // Follows one ribbon through its whole life, so the order of the steps matters: each stage
    // starts from the points and vertices left by the one before.
    Owned<MeshRibbon> ribbon = make<MeshRibbon>();
    EXPECT_EQ(ribbon->get_thickness(), 2.0f);
    EXPECT_TRUE(vectors_near(ribbon->get_cross_vector(), vec4(0, 1, 0, 0)));
    EXPECT_FALSE(ribbon->build(nullptr)) << "no points";
    EXPECT_EQ(ribbon->add_point(vec4(0, 0, 0, 1)), 1u);
    // Adding a point marks the ribbon, so the following build really tries the single point and
    // does not return early.
    EXPECT_TRUE(ribbon->get_build_state());
    EXPECT_FALSE(ribbon->build(nullptr)) << "one point";
    EXPECT_EQ(ribbon->get_num_vertices(nullptr), 0u);
    EXPECT_EQ(ribbon->add_point(vec4(10, 0, 0, 1)), 2u);
    EXPECT_EQ(ribbon->add_point(vec4(20, 0, 0, 1)), 3u);
    ASSERT_TRUE(ribbon->build(nullptr));
    EXPECT_EQ(ribbon->get_num_vertices(nullptr), 6u);

    // Too few points again: the build fails and the ribbon keeps what it had.
    EXPECT_TRUE(ribbon->clear_points_list());
    // This point also marks the ribbon again. Without the mark, build would return true with the
    // old vertices and the shortage of points would go unnoticed.
    ribbon->add_point(vec4(5, 5, 5, 1));
    EXPECT_FALSE(ribbon->build(nullptr));
    EXPECT_EQ(ribbon->get_num_vertices(nullptr), 6u);
    // Vertex 5 is the positive side of the third point, 2 · 2 + 1, from the earlier path and not
    // from (5, 5, 5).
    EXPECT_TRUE(vectors_near(ribbon->get_vertex_position(5), vec4(20, 0, 1, 1)));

    // Clears more than the points list does: the vertices go as well. The count returned by the
    // next add_point is how the test sees that the list was emptied.
    EXPECT_TRUE(ribbon->clear_all());
    EXPECT_EQ(ribbon->get_num_vertices(nullptr), 0u);
    EXPECT_EQ(ribbon->add_point(vec4(0, 0, 0, 1)), 1u) << "the points went with clear_all";

    ribbon->add_point(vec4(1, 0, 0, 1));
    ASSERT_TRUE(ribbon->build(nullptr));
    EXPECT_TRUE(ribbon->_cleanup(nullptr));
    EXPECT_EQ(ribbon->add_point(vec4(0, 0, 0, 1)), 1u) << "the points went with the clean-up";
}

// Kept: thickness and cross vector wait for a build that finds the build state set.
TEST(MeshGeneratorsTest, ARibbonTakesANewThicknessOrCrossVectorOnlyAfterTheNextPoint)
{
    Owned<MeshRibbon> ribbon = make<MeshRibbon>();
    ribbon->add_point(vec4(0, 0, 0, 1));
    ribbon->add_point(vec4(10, 0, 0, 1));
    ASSERT_TRUE(ribbon->build(nullptr));

    ribbon->set_thickness(6);
    ribbon->set_cross_vector(vec4(0, 0, 1, 0));
    EXPECT_EQ(ribbon->get_thickness(), 6.0f);
    EXPECT_TRUE(vectors_near(ribbon->get_cross_vector(), vec4(0, 0, 1, 0)));
    EXPECT_FALSE(ribbon->get_build_state());
    // Returns true without making anything, because no mark is set; success here does not mean
    // that the vertices match the current settings.
    EXPECT_TRUE(ribbon->build(nullptr));
    EXPECT_TRUE(vectors_near(ribbon->get_vertex_position(1), vec4(0, 0, 1, 1)));

    // The new point marks the ribbon, and the whole path is made again, so the first point's
    // vertices also take the new thickness and cross vector.
    ribbon->add_point(vec4(20, 0, 0, 1));
    ASSERT_TRUE(ribbon->build(nullptr));
    // Side normal (1, 0, 0) × (0, 0, 1) = (0, -1, 0), half width 3.
    EXPECT_TRUE(vectors_near(ribbon->get_vertex_position(1), vec4(0, -3, 0, 1)));
    // Vertex 4 is on the negative side, so the same offset is subtracted: (20, 0, 0) - 3 · (0, -1,
    // 0) = (20, 3, 0).
    EXPECT_TRUE(vectors_near(ribbon->get_vertex_position(4), vec4(20, 3, 0, 1)));
}

// The builder without joints offsets each point along the segment that ends there.
TEST(MeshGeneratorsTest, TheRibbonBuilderWithoutJointsKeepsTheIncomingOffsets)
{
    Owned<MeshRibbon> ribbon = make<MeshRibbon>();
    for (const vec4& p : {vec4(0, 0, 0, 1), vec4(10, 0, 0, 1), vec4(10, 0, 10, 1)})
        ribbon->add_point(p);
    // Calls this builder directly, on the same path as the row that turns to its positive side.
    // There the joint's vertex 3 is mitred to (9, 0, 1); here it stays at (10, 0, 1). The first
    // point has no incoming segment and uses the one that leaves it.
    ASSERT_TRUE(ribbon->build_ribbon_v1());
    const vec4 expected[] = {vec4(0, 0, -1, 1), vec4(0, 0, 1, 1),  vec4(10, 0, -1, 1),
                             vec4(10, 0, 1, 1), vec4(11, 0, 10, 1), vec4(9, 0, 10, 1)};
    ASSERT_EQ(ribbon->get_num_vertices(nullptr), 6u);
    for (unsigned long k = 0; k < 6; ++k)
        EXPECT_TRUE(vectors_near(ribbon->get_vertex_position(k), expected[k])) << "vertex " << k;
    EXPECT_EQ(face_of(*ribbon, 3), (Face{5, 3, 4}));
    EXPECT_EQ(ribbon->get_mesh_data()->get_primitive_type(), vyk::PRIMITIVE_TYPE_TRIANGLE_STRIP);
}

// ---- Shapes with no direction: every vertex stays finite ----

Owned<Mesh> ribbon_through(const std::vector<vec4>& points)
{
    Owned<MeshRibbon> ribbon = make<MeshRibbon>();
    for (const vec4& p : points)
        ribbon->add_point(p);
    // A non-fatal check, because GoogleTest's ASSERT macros return without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(ribbon->build(nullptr));
    // Ownership passes to a handle of the base type, which lets knots and ribbons share one table.
    return Owned<Mesh>(ribbon.release());
}

// A direction of zero length cannot be normalised: 0 / 0 gives NaN, which would spread into
// positions and normals. Each row contains such a case, or a reversal whose offset lines are
// parallel and so have no mitre point.
TEST(MeshGeneratorsTest, PathsAndCurvesWithoutADirectionGiveFiniteVertices)
{
    const float s = 1.5993347f;
    struct Row {
        const char* name;
        // Held as a function so that the mesh is made inside the loop, after the trace is set; a
        // failed build then reports the row's name.
        std::function<Owned<Mesh>()> make;
        // The first vertices' positions; the rest are only checked to be finite.
        std::vector<vec4> positions;
    };
    const Row rows[] = {
        {"knot with p = q = 0: one point",
         [] {
             Owned<MeshPQTorus> knot = make<MeshPQTorus>();
             // With p and q both 0 the curve never moves, so there is no tangent and the tube
             // collapses. The 9 · 5 = 45 written vertices share one point; the 46th is not written
             // and is merely checked to be finite.
             knot->set_build_params(8, 4, 1.5993347f, 0.2f, 12, 6, 0.5f, 4, 64, 0, 0);
             EXPECT_TRUE(knot->build(nullptr));
             return Owned<Mesh>(knot.release());
         },
         std::vector<vec4>(45, vec4(s, s, 0, 1))},
        {"ribbon turning back along its path",
         [] { return ribbon_through({vec4(0, 0, 0, 1), vec4(10, 0, 0, 1), vec4(5, 0, 0, 1)}); },
         {vec4(0, 0, -1, 1), vec4(0, 0, 1, 1), vec4(10, 0, -1, 1), vec4(10, 0, 1, 1),
          vec4(5, 0, 1, 1), vec4(5, 0, -1, 1)}},
        {"ribbon turning back off the axes",
         [] { return ribbon_through({vec4(0, 0, 0, 1), vec4(3, 0, 4, 1), vec4(0, 0, 0, 1)}); },
         {vec4(0.8f, 0, -0.6f, 1), vec4(-0.8f, 0, 0.6f, 1), vec4(3.8f, 0, 3.4f, 1),
          vec4(2.2f, 0, 4.6f, 1), vec4(-0.8f, 0, 0.6f, 1), vec4(0.8f, 0, -0.6f, 1)}},
        {"ribbon with a repeated point",
         [] {
             // The middle segment has no length, so its side offset is zero and vertex 4 falls on
             // the point itself. Vertex 5 is still moved to (10, 0, 1), the edge of the segment
             // that follows. When the path ends on the repeat, as in the next row, both vertices
             // stay on the point.
             return ribbon_through(
                 {vec4(0, 0, 0, 1), vec4(10, 0, 0, 1), vec4(10, 0, 0, 1), vec4(20, 0, 0, 1)});
         },
         {vec4(0, 0, -1, 1), vec4(0, 0, 1, 1), vec4(10, 0, -1, 1), vec4(10, 0, 1, 1),
          vec4(10, 0, 0, 1), vec4(10, 0, 1, 1), vec4(20, 0, -1, 1), vec4(20, 0, 1, 1)}},
        {"ribbon ending on a repeated point",
         [] { return ribbon_through({vec4(0, 0, 0, 1), vec4(10, 0, 0, 1), vec4(10, 0, 0, 1)}); },
         {vec4(0, 0, -1, 1), vec4(0, 0, 1, 1), vec4(10, 0, -1, 1), vec4(10, 0, 1, 1),
          vec4(10, 0, 0, 1), vec4(10, 0, 0, 1)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<Mesh> mesh = row.make();
        const unsigned long n = mesh->get_num_vertices(nullptr);
        // Fatal, so that a mesh with too few vertices stops here and cannot pass by having its
        // missing positions skipped in the loop.
        ASSERT_GE(n, row.positions.size());
        for (unsigned long k = 0; k < n; ++k) {
            const vec4 p = mesh->get_vertex_position(k);
            const vec4 normal = mesh->get_vertex_normal(k);
            for (float v : {p.x, p.y, p.z, normal.x, normal.y, normal.z})
                EXPECT_TRUE(std::isfinite(v)) << "vertex " << k;
            if (k < row.positions.size()) {
                EXPECT_TRUE(vectors_near(p, row.positions[k])) << "vertex " << k;
            }
        }
    }
}

}  // namespace
