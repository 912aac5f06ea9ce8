// Ico-spheres, UV spheres, tori and triangles: their table rows, the ico-sphere's seam and
// pole mending, spheres too deep or too large to build, and tori without slices.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vec3.h"
#include "core/mesh/mesh_ico_sphere.h"
#include "core/mesh/mesh_plane.h"
#include "core/mesh/mesh_sphere.h"
#include "core/mesh/mesh_torus.h"
#include "core/mesh/mesh_triangle.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_generator_table.h"

namespace {

using namespace mesh_generator_table;
using mesh_test::face_of;
using mesh_test::vectors_near;
using vyk::MeshData;
using vyk::MeshIcoSphere;
using vyk::MeshPlane;
using vyk::MeshSphere;
using vyk::MeshTorus;
using vyk::MeshTriangle;

// A row whose vertex k has colours[k].
Case coloured(Case c, std::vector<vec4> colours)
{
    // The list came in by value, so moving it into the row spares a second copy and leaves the
    // caller's own vector as it was.
    c.colors = std::move(colours);
    return c;
}

// The smallest box holding a shape centred on the origin.
Bounds around_origin(float x, float y, float z) { return {vec4(-x, -y, -z, 1), vec4(x, y, z, 1)}; }

// Texture coordinate 0 as the ico-sphere's seam and pole mending leaves it.
vec4 mended_uv(float u, float v) { return vec4(u, v, 0, 0); }

// The lambda captures radius and level by value, so the recipe returned here stays valid once the
// two parameters are gone.
Make ico_sphere(float radius, int level)
{
    return generator<MeshIcoSphere>([radius, level](MeshIcoSphere& s) {
        // set_build_params stores the values and marks the mesh for building; the vertices change
        // in build, so the two calls have to come in this order.
        s.set_build_params(radius, level);
        EXPECT_TRUE(s.build(nullptr));
    });
}

// Every face owns three consecutive vertices; the poles (normal y exactly 1 or -1) take the mean
// u of their face's two other corners; a face across the seam has its small u raised by 1.
std::vector<Case> ico_sphere_cases()
{
    const vec4 black(0, 0, 0, 1);
    // Corner 0 of the icosahedron, (-1, t, 0) brought to unit length, is vertex 0 at every level.
    const vec4 corner0(-0.5257311f, 0.8506508f, 0, 0);
    // With t = 1.618034 the length of (-1, t, 0) is 1.902113, which gives -1 / 1.902113 =
    // -0.5257311 and t / 1.902113 = 0.8506508. The fourth component is 0 because this is a
    // direction; the positions made from it carry 1.
    const auto corner0_at = [corner0](float r) {
        // Scales the corner to radius r: at 4 it is (-2.102925, 3.402603, 0). The texture
        // coordinate does not depend on r. Its v is the angle down from +y over a half turn,
        // acos(0.8506508) = 31.717 degrees, and 31.717 / 180 = 0.1762. Its u is 1 because the
        // corner lies on the seam, opposite +x, which has u 0.5.
        return ChosenVertex{0, vec4(corner0.x * r, corner0.y * r, 0, 1), mended_uv(1, 0.1762082f),
                            corner0};
    };
    // Corners of the icosahedron sit 0.8506508 of the radius out on each axis.
    const float corner_reach = 0.8506508f;
    const auto ccw = Winding::CounterClockwise;
    // Each level splits a face into four, so level n has 20 * 4^n faces and three times as many
    // vertices: 80 and 240 at level 1, 20,480 and 61,440 at level 5. Level 6 has 245,760 vertices,
    // more than 16 bits can number. From level 1 on the box reaches the full radius, because
    // splitting edges such as the one between corners 0 and 1 puts vertices on the axes; level 0
    // stops at corner_reach. At radius 0 all 80 faces lose their area, while normals and texture
    // coordinates stay those of the unit sphere.
    return {
        {"default ico-sphere", built<MeshIcoSphere>(), 240, 80, 0, std::nullopt, ccw,
         {corner0_at(4),
          // The north pole, first made by splitting the edge from corner 0 to corner 1.
          {14, vec4(0, 4, 0, 1), mended_uv(0.919052f, 0), vec4(0, 1, 0, 0)}},
         {{0, {0, 1, 2}}, {4, {12, 13, 14}}, {79, {237, 238, 239}}},
         {},
         around_origin(4, 4, 4),
         0,
         black},
        {"ico-sphere of level 0", ico_sphere(4, 0), 60, 20, 0, std::nullopt, ccw,
         {corner0_at(4),
          {1, vec4(-3.402603f, 0, 2.102925f, 1), mended_uv(0.9118959f, 0.5f)},
          // Across the seam: 0.088104 raised by 1.
          {13, vec4(-3.402603f, 0, -2.102925f, 1), mended_uv(1.088104f, 0.5f)}},
         {{0, {0, 1, 2}}, {19, {57, 58, 59}}},
         {},
         around_origin(4 * corner_reach, 4 * corner_reach, 4 * corner_reach),
         0,
         black},
        {"ico-sphere of a negative level builds level 0", ico_sphere(2, -5), 60, 20, 0,
         std::nullopt, ccw, {corner0_at(2)}, {{19, {57, 58, 59}}}, {},
         around_origin(2 * corner_reach, 2 * corner_reach, 2 * corner_reach), 0, black},
        {"ico-sphere of radius 0 keeps unit normals", ico_sphere(0, 1), 240, 80, 0, std::nullopt,
         ccw,
         {{0, vec4(0, 0, 0, 1), mended_uv(1, 0.1762082f), corner0},
          {14, vec4(0, 0, 0, 1), mended_uv(0.919052f, 0), vec4(0, 1, 0, 0)}},
         {},
         {},
         around_origin(0, 0, 0),
         80,
         black},
        {"ico-sphere of level 5 keeps 16-bit indices", ico_sphere(1, 5), 61440, 20480, 0,
         std::nullopt, ccw, {corner0_at(1)}, {{20479, {61437, 61438, 61439}}}, {},
         around_origin(1, 1, 1), 0, black},
        {"ico-sphere of level 6 needs 32-bit indices", ico_sphere(1, 6), 245760, 81920, 0,
         std::nullopt, ccw, {corner0_at(1)}, {{81919, {245757, 245758, 245759}}}, {},
         around_origin(1, 1, 1), 0, black},
        {"first ico-sphere builder shares its corners, at the stored level",
         generator<MeshIcoSphere>([](MeshIcoSphere& s) {
             // The builder is called here without build(), so the row clears the mark of a pending
             // build itself.
             s.update_build_state(false);
             // The 3 passed here does not set the depth: the row expects 80 faces, which is 20 * 4
             // for the default stored level 1. Corners are shared, so the 12 first ones are joined
             // by three midpoints for each of the 20 faces, 12 + 60 = 72. Its texture coordinates
             // follow another rule than build()'s, (normal + 1) / 2: (-0.5257311 + 1) / 2 =
             // 0.2371345.
             EXPECT_TRUE(s._build_icosphere_v1(4, 3));
         }),
         72, 80, 0, std::nullopt, ccw,
         {{0, vec4(-2.102925f, 3.402603f, 0, 1), vec4(0.2371345f, 0.9253254f, 0, 1), corner0}},
         {{0, {0, 12, 14}}, {1, {11, 13, 12}}, {2, {5, 14, 13}}, {3, {12, 13, 14}}},
         {},
         std::nullopt,
         0,
         black},
    };
}

// The counts are handed on as given; raising them to at least 3 slices and 2 stacks is left to the
// build, which one row below relies on.
Make sphere(float radius, int slices, int stacks)
{
    return generator<MeshSphere>([radius, slices, stacks](MeshSphere& s) {
        s.set_build_params(radius, slices, stacks);
        EXPECT_TRUE(s.build(nullptr));
    });
}

// Poles on the z axis; one triangle of every quad at a pole has no area.
std::vector<Case> sphere_cases()
{
    const auto ccw = Winding::CounterClockwise;
    // A grid of n slices and m stacks has (n + 1) * (m + 1) vertices, since the last column
    // repeats the first with u 1, and 2 * n * m faces: 21 * 21 = 441 and 800 by default. The line
    // list has four edges of two indices for each quad, 400 * 8 = 3200. Vertex 215 is 10 * 21 + 5,
    // ring 10 at a quarter turn, hence +x and u 0.25. Faces without area number two per slice, one
    // at each pole: 40, or 6 for three slices.
    return {
        {"default sphere", built<MeshSphere>(), 441, 800, 3200, std::nullopt, ccw,
         {{0, vec4(0, 0, 4, 1), uv(0, 0), vec4(0, 0, 1, 0)},
          {210, vec4(0, 4, 0, 1), uv(0, 0.5f), vec4(0, 1, 0, 0)},
          {215, vec4(4, 0, 0, 1), uv(0.25f, 0.5f), vec4(1, 0, 0, 0)},
          {440, vec4(0, 0, -4, 1), uv(1, 1), vec4(0, 0, -1, 0)}},
         {{0, {0, 1, 21}}, {1, {21, 1, 22}}, {799, {439, 419, 440}}},
         {0, 21, 21, 22, 22, 1, 1, 0},
         around_origin(4, 4, 4),
         40},
        {"sphere of 2 slices and 1 stack builds 3 and 2", sphere(2, 2, 1), 12, 12, 48,
         std::nullopt, ccw,
         {{4, vec4(0, 2, 0, 1), uv(0, 0.5f), vec4(0, 1, 0, 0)},
          {5, vec4(1.7320508f, -1, 0, 1), uv(0.3333333f, 0.5f)},
          {7, vec4(0, 2, 0, 1), uv(1, 0.5f)},
          {11, vec4(0, 0, -2, 1), uv(1, 1)}},
         {{0, {0, 1, 4}}, {1, {4, 1, 5}}, {11, {10, 7, 11}}},
         {0, 4, 4, 5, 5, 1, 1, 0},
         Bounds{vec4(-1.7320508f, -1, -2, 1), vec4(1.7320508f, 2, 2, 1)},
         6},
    };
}

// The radius reaches to the outer edge of the torus, not to the middle of the tube: torus(3, 1, 4)
// has its tube centred 2 from the axis, and so spans 1 to 3.
Make torus(float radius, float tube_radius, int slices)
{
    return generator<MeshTorus>([radius, tube_radius, slices](MeshTorus& t) {
        t.set_build_params(radius, tube_radius, slices);
        EXPECT_TRUE(t.build(nullptr));
    });
}

// About the y axis; ring 0 is the profile at +x, turned about z.
std::vector<Case> torus_cases()
{
    const auto ccw = Winding::CounterClockwise;
    // One slice count serves both directions, so n slices give (n + 1)^2 vertices and 2 * n * n
    // faces: 25 and 32 for four. Vertex 105 is 5 * 21, the start of ring 5, a quarter turn on from
    // +x at (0, 0, -5). With one slice both rings and both profile ends fall on (5, 0, 0), so four
    // vertices coincide and neither of the two faces has an area.
    return {
        {"default torus", built<MeshTorus>(), 441, 800, 3200, std::nullopt, ccw,
         {{0, vec4(5, 0, 0, 1), uv(0, 0), vec4(1, 0, 0, 0)},
          {5, vec4(3, 2, 0, 1), uv(0, 0.25f), vec4(0, 1, 0, 0)},
          {10, vec4(1, 0, 0, 1), uv(0, 0.5f), vec4(-1, 0, 0, 0)},
          {105, vec4(0, 0, -5, 1), uv(0.25f, 0), vec4(0, 0, -1, 0)},
          {440, vec4(5, 0, 0, 1), uv(1, 1), vec4(1, 0, 0, 0)}},
         {{0, {0, 21, 1}}, {1, {1, 21, 22}}, {798, {418, 439, 419}}, {799, {419, 439, 440}}},
         {0, 21, 21, 22, 22, 1, 1, 0},
         around_origin(5, 2, 5)},
        {"torus of 4 slices", torus(3, 1, 4), 25, 32, 128, std::nullopt, ccw,
         {{1, vec4(2, 1, 0, 1), uv(0, 0.25f), vec4(0, 1, 0, 0)},
          {6, vec4(0, 1, -2, 1), uv(0.25f, 0.25f), vec4(0, 1, 0, 0)},
          // The inner side, a half turn on: its normal faces the axis.
          {12, vec4(-1, 0, 0, 1), uv(0.5f, 0.5f), vec4(1, 0, 0, 0)},
          {24, vec4(3, 0, 0, 1), uv(1, 1)}},
         {{0, {0, 5, 1}}, {31, {19, 23, 24}}},
         {0, 5, 5, 6, 6, 1, 1, 0},
         around_origin(3, 1, 3)},
        {"torus of one slice folds onto one point", torus(5, 2, 1), 4, 2, 8, std::nullopt, ccw,
         {{0, vec4(5, 0, 0, 1), uv(0, 0)}, {3, vec4(5, 0, 0, 1), uv(1, 1)}},
         {{0, {0, 2, 1}}, {1, {1, 2, 3}}},
         {0, 2, 2, 3, 3, 1, 1, 0},
         std::nullopt,
         2},
    };
}

// Red, green and blue corners, facing +z whatever the corners.
std::vector<Case> triangle_cases()
{
    const std::vector<vec4> rgb = {vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)};
    const vec4 white(1, 1, 1, 1);
    const Make clockwise = generator<MeshTriangle>([](MeshTriangle& t) {
        // Seen from +z these corners run clockwise: (0, 2) x (2, 0) = 0 * 0 - 2 * 2 = -4. The 7 in
        // each fourth component must not reach the mesh, whose positions are expected with 1
        // there.
        t.set_build_params(vec4(0, 0, 1, 7), vec4(0, 2, 1, 7), vec4(2, 0, 1, 7));
        EXPECT_TRUE(t.build(nullptr));
    });
    // The two rows share the normal FRONT but differ in winding, so the normal cannot have been
    // worked out from the order of the corners. The texture coordinates go by corner too: corner 2
    // gets (1, 1) in both rows.
    return {
        coloured({"default triangle", built<MeshTriangle>(), 3, 1, 0, FRONT,
                  Winding::CounterClockwise,
                  {{0, vec4(-1, -1, 0, 1), vec4(0, 0, 0, 1)},
                   {1, vec4(1, -1, 0, 1), vec4(0, 1, 0, 1)},
                   {2, vec4(0, 1, 0, 1), vec4(1, 1, 1, 1)}},
                  {{0, {0, 1, 2}}},
                  {},
                  Bounds{vec4(-1, -1, 0, 1), vec4(1, 1, 0, 1)},
                  0,
                  white},
                 rgb),
        coloured({"triangle given clockwise still faces +z", clockwise, 3, 1, 0, FRONT,
                  Winding::Clockwise,
                  {{0, vec4(0, 0, 1, 1), vec4(0, 0, 0, 1)},
                   {2, vec4(2, 0, 1, 1), vec4(1, 1, 1, 1)}},
                  {{0, {0, 1, 2}}},
                  {},
                  Bounds{vec4(0, 0, 1, 1), vec4(2, 2, 1, 1)},
                  0,
                  white},
                 rgb),
    };
}

}  // namespace

namespace mesh_generator_table {

// This stands outside the unnamed namespace, unlike the four lists it joins, so that other source
// files can link to it. The lists are passed as functions, not as vectors already built.
std::vector<Case> sphere_rows()
{
    return join_rows({ico_sphere_cases, sphere_cases, torus_cases, triangle_cases});
}

}  // namespace mesh_generator_table

namespace {

// Hand-made faces whose corners a, b, c are vertices 2, 0 and 1, so a mix-up of corners and
// vertex indices shows.
TEST(MeshGeneratorsTest, IcoSphereFaceMendingRaisesSeamCornersAndCentresPoles)
{
    // The arrays go by corner a, b, c and not by vertex index; vertex_of translates between the
    // two.
    struct Row {
        const char* name;
        float u[3];
        float v[3];
        float normal_y[3];
        float mended_u[3];
    };
    // A face counts as mirrored when (b - a) x (c - a) is negative in the texture. In the second
    // row that is -0.9 * 0.1 = -0.09, and raising 0.05 to 1.05 turns it into 0.1 * 0.1 = 0.01.
    // With two pole corners the first becomes (0.4 + 0.8) / 2 = 0.6 and the second (0.6 + 0.8) / 2
    // = 0.7. Where seam and pole meet, the raised 1.05 gives (1.05 + 0.95) / 2 = 1; centring first
    // would give 0.5.
    const Row rows[] = {
        {"a face that keeps its orientation is left as it is", {0.05f, 0.95f, 0.9f},
         {0.4f, 0.4f, 0.5f}, {0, 0, 0}, {0.05f, 0.95f, 0.9f}},
        {"a mirrored face has its u below 0.25 raised by 1", {0.95f, 0.05f, 0.9f},
         {0.4f, 0.4f, 0.5f}, {0, 0, 0}, {0.95f, 1.05f, 0.9f}},
        {"a u of exactly 0.25 stays", {0.9f, 0.25f, 0.1f}, {0.4f, 0.4f, 0.5f}, {0, 0, 0},
         {0.9f, 0.25f, 1.1f}},
        {"a north pole corner takes the mean u of the two others", {0.5f, 0.8f, 0.6f},
         {0, 0.2f, 0.2f}, {1, 0.5f, 0.5f}, {0.7f, 0.8f, 0.6f}},
        {"a south pole corner takes the mean u of the two others", {0.2f, 0.4f, 0.5f},
         {0.8f, 0.8f, 1}, {-0.5f, -0.5f, -1}, {0.2f, 0.4f, 0.3f}},
        {"a second pole corner uses the u the first one got", {0.2f, 0.4f, 0.8f},
         {0, 0, 0.5f}, {1, 1, 0}, {0.6f, 0.7f, 0.8f}},
        {"the pole is centred after the seam is mended", {0.5f, 0.05f, 0.95f},
         {0, 0.2f, 0.2f}, {1, 0, 0}, {1.0f, 1.05f, 0.95f}},
        {"a normal next to the pole is no pole", {0.5f, 0.8f, 0.6f}, {0, 0.2f, 0.2f},
         {0.9999999f, 0.5f, 0.5f}, {0.5f, 0.8f, 0.6f}},
    };
    const unsigned long vertex_of[3] = {2, 0, 1};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<Mesh> mesh = mesh_test::make_mesh({vec4(), vec4(), vec4()});
        MeshData& data = *mesh->get_mesh_data();
        for (int k = 0; k < 3; ++k) {
            // The last two components start at 1 while the check below expects 0, so even a face
            // whose u and v stay put shows that its coordinates were written.
            data.set_uv0(vertex_of[k], vec4(row.u[k], row.v[k], 1, 1));
            data.set_normal(vertex_of[k], vec4(0, row.normal_y[k], 0, 0));
        }
        // The function takes vertex indices, here 2, 0 and 1, and changes the mesh data in place.
        vyk::icosphere_correct_face_uv(data, vertex_of[0], vertex_of[1], vertex_of[2]);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "corner " << k);
            EXPECT_TRUE(vectors_near(data.get_uv0(vertex_of[k]),
                                     vec4(row.mended_u[k], row.v[k], 0, 0)));
        }
    }
}

// Without the mending a face across the seam spans nearly the whole texture, and one at a pole
// half of it.
TEST(MeshGeneratorsTest, IcoSphereFacesSpanASmallPartOfTheTextureAndNormalsPointOutward)
{
    // Level 0 is left out because none of the 12 first corners lies on the y axis: it has no pole
    // to count.
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Owned<MeshIcoSphere> sphere = make<MeshIcoSphere>();
        sphere->set_build_params(2, level);
        ASSERT_TRUE(sphere->build(nullptr));
        MeshData& data = *sphere->get_mesh_data();
        // This counts face corners, not points in space. A pole is the midpoint of a first edge,
        // where six small faces meet, whereas five meet at a first corner.
        unsigned long poles = 0;
        for (unsigned long f = 0; f < sphere->get_num_faces(nullptr); ++f) {
            float u[3];
            for (unsigned long k = 0; k < 3; ++k) {
                // No index lookup is needed, because face f owns vertices 3f to 3f + 2.
                const unsigned long vertex = 3 * f + k;
                u[k] = data.get_uv0(vertex).x;
                const float v = data.get_uv0(vertex).y;
                // The upper limit for u is 1.25 and not 1: the mending adds 1 to values below
                // 0.25.
                EXPECT_TRUE(u[k] >= 0 && u[k] <= 1.25f && v >= 0 && v <= 1) << "vertex " << vertex;
                const vec4 normal = data.get_normal(vertex);
                const vec4 position = data.get_position_4f(vertex);
                // The radius is 2, so half the position is the outward unit normal; a normal
                // pointing inward would differ in sign.
                EXPECT_TRUE(vectors_near(vec4(position.x / 2, position.y / 2, position.z / 2, 0),
                                         normal))
                    << "vertex " << vertex;
                EXPECT_NEAR(std::sqrt(normal.x * normal.x + normal.y * normal.y +
                                      normal.z * normal.z),
                            1.0f, 1e-6f);
                // The comparison is exact on purpose: a vertex merely close to the pole keeps its
                // own u and must not be held to the mean.
                if (std::abs(normal.y) == 1.0f) {
                    ++poles;
                    // Adding 1 and 2 modulo 3 picks the other two corners of the same face
                    // whichever corner is the pole: for k = 2 they are 0 and 1.
                    EXPECT_NEAR(u[k], (data.get_uv0(3 * f + (k + 1) % 3).x +
                                       data.get_uv0(3 * f + (k + 2) % 3).x) / 2,
                                1e-6f);
                }
                // The direction +x lies on the texture's centre.
                if (normal.x == 1.0f) {
                    EXPECT_TRUE(vectors_near(data.get_uv0(vertex), vec4(0.5f, 0.5f, 0, 0)));
                }
            }
            EXPECT_LT(*std::max_element(u, u + 3) - *std::min_element(u, u + 3), 0.25f)
                << "face " << f;
        }
        // Each pole is a corner of six faces.
        EXPECT_EQ(poles, 12u);
    }
}

// The counts come before any pass: a level this deep would otherwise spend the memory of the
// working lists long before the allocation could refuse it.
TEST(MeshGeneratorsTest, IcoSphereTooDeepToBuildIsRefusedBeforeAnythingIsAllocated)
{
    // The count is kept as text because it is compared as part of the logged message.
    struct Row {
        const char* name;
        int level;
        bool first_builder;
        const char* vertices;
    };
    // Build needs 60 * 4^level vertices: 62,914,560 at level 10 still fit under 67,108,863, while
    // level 11 needs 251,658,240. The first builder needs 20 * 4^level - 8, which at level 11 is
    // 83,886,080 - 8 = 83,886,072. For INT_MAX the count stops at the largest 64-bit value instead
    // of wrapping round to a small one that would pass.
    const Row rows[] = {
        {"level 11, the first past the limit", 11, false, "251658240"},
        {"level 13", 13, false, "4026531840"},
        {"level 20", 20, false, "65970697666560"},
        {"the largest level", INT_MAX, false, "18446744073709551615"},
        {"level 11 with the first builder", 11, true, "83886072"},
        {"level 14 with the first builder", 14, true, "5368709112"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row keeps the count of messages below from including those of
        // earlier rows.
        LogCapture capture;
        Owned<MeshIcoSphere> sphere = make<MeshIcoSphere>();
        sphere->set_name("ball");
        // A good build comes first, so that the zero counts below show that the refusal also drops
        // the old 240 vertices.
        ASSERT_TRUE(sphere->build(nullptr));
        sphere->set_build_params(1, row.level);
        if (row.first_builder) {
            sphere->update_build_state(false);
            // The level passed equals the one stored just above, so the refusal is the same
            // whichever of the two the builder reads.
            EXPECT_FALSE(sphere->_build_icosphere_v1(1, row.level));
        } else {
            EXPECT_FALSE(sphere->build(nullptr));
        }
        // The build state is true while a build is pending, not when a shape exists. A refused
        // build clears it just as a good one does, so success has to be read from the return value
        // or the counts.
        EXPECT_FALSE(sphere->get_build_state());
        EXPECT_EQ(sphere->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(sphere->get_num_faces(nullptr), 0u);
        // The id is taken from the mesh at run time because it differs from one mesh to the next.
        const std::string message = "Mesh ball::" + std::to_string(sphere->getid()) +
                                    "d - vertices memory allocation failed (bad alloc - " +
                                    row.vertices +
                                    " vertices required). A mesh holds at most 67108863 vertices.";
        EXPECT_EQ(capture.count(message), 1u);
    }
}

// Counts formed in 32 bits would wrap (65,537 squared is 131,073 there) and the loops would
// then overrun the short arrays; 8,192 squared is one vertex past what a mesh holds.
TEST(MeshGeneratorsTest, SpheresAndToriTooLargeToBuildAreRefusedBeforeAnythingIsAllocated)
{
    // Holds a maker instead of a finished mesh, so each mesh is made inside the loop, under that
    // row's own log capture. The message field is just the vertex count, as text.
    struct Row {
        const char* name;
        std::function<Owned<Mesh>()> make;
        std::string message;
    };
    const auto sphere_of = [](int slices, int stacks) {
        // The outer call fixes the sizes and the inner lambda does the work later, hence the
        // captures by value. It builds the default shape first and leaves the huge one pending for
        // the loop.
        return [slices, stacks]() {
            Owned<MeshSphere> sphere = make<MeshSphere>();
            EXPECT_TRUE(sphere->build(nullptr));
            sphere->set_build_params(1, slices, stacks);
            // release gives up the derived handle's hold on the sphere before the base handle
            // takes it, so it has one owner.
            return Owned<Mesh>(sphere.release());
        };
    };
    const auto torus_of = [](int slices) {
        return [slices]() {
            Owned<MeshTorus> torus = make<MeshTorus>();
            EXPECT_TRUE(torus->build(nullptr));
            torus->set_build_params(5, 2, slices);
            return Owned<Mesh>(torus.release());
        };
    };
    // Each count is (slices + 1) * (stacks + 1), or (slices + 1)^2 for a torus. INT_MAX + 1 does
    // not fit an int, so the sum must be widened before the 1 is added; squared it is 2^62 =
    // 4611686018427387904. 8,192 squared is 67,108,864, against a limit of 67,108,863.
    const Row rows[] = {
        {"sphere of 65,536 slices and stacks", sphere_of(65536, 65536), "4295098369"},
        {"sphere of the largest counts", sphere_of(INT_MAX, INT_MAX), "4611686018427387904"},
        {"sphere of 8,191 slices and stacks", sphere_of(8191, 8191), "67108864"},
        {"torus of 65,536 slices", torus_of(65536), "4295098369"},
        {"torus of the largest count", torus_of(INT_MAX), "4611686018427387904"},
        {"torus of 8,191 slices", torus_of(8191), "67108864"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture capture;
        Owned<Mesh> mesh = row.make();
        mesh->set_name("big");
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(mesh->get_num_faces(nullptr), 0u);
        const std::string message =
            "Mesh big::" + std::to_string(mesh->getid()) +
            "d - vertices memory allocation failed (bad alloc - " + row.message +
            " vertices required). A mesh holds at most 67108863 vertices.";
        EXPECT_EQ(capture.count(message), 1u);
    }
}

// Fewer than one slice would divide by zero (0) or leave faces unwritten (-2 and below).
TEST(MeshGeneratorsTest, TorusOfFewerThanOneSliceFailsItsBuildAsAnEmptyVertexList)
{
    // Squaring hides the sign: -2 slices would give (-2 + 1)^2 = 1 vertex and -3 would give 4, so
    // a check for a zero count alone would catch just -1.
    for (int slices : {0, -1, -2, -3, INT_MIN}) {
        SCOPED_TRACE(testing::Message() << slices << " slices");
        LogCapture capture;
        Owned<MeshTorus> torus = make<MeshTorus>();
        torus->set_name("ring");
        ASSERT_TRUE(torus->build(nullptr));
        torus->set_build_params(5, 2, slices);
        EXPECT_FALSE(torus->build(nullptr));
        EXPECT_FALSE(torus->get_build_state());
        EXPECT_EQ(torus->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(torus->get_num_faces(nullptr), 0u);
        // The refused number stays readable as it was given; it is not raised to a usable one.
        EXPECT_EQ(torus->get_slices(), slices);
        EXPECT_EQ(capture.count("Mesh ring::" + std::to_string(torus->getid()) +
                                " - vertices memory allocation failed - number of vertices is 0."),
                  1u);
        // The failed shape is not tried again until its parameters are set again.
        EXPECT_TRUE(torus->build(nullptr));
        // The second build answered true without making a shape, so a caller who needs one has to
        // look at the vertex count as well.
        EXPECT_EQ(torus->get_num_vertices(nullptr), 0u);
    }
}

TEST(MeshGeneratorsTest, SpheresToriAndTrianglesKeepTheParametersGivenUntilTheNextBuild)
{
    Owned<MeshSphere> sphere = make<MeshSphere>();
    ASSERT_TRUE(sphere->build(nullptr));
    // The getters below return 2 and 1 as given, although the build will use 3 slices and 2
    // stacks.
    EXPECT_TRUE(sphere->set_build_params(2, 2, 1));
    EXPECT_EQ(sphere->get_radius(), 2.0f);
    EXPECT_EQ(sphere->get_slices(), 2);
    EXPECT_EQ(sphere->get_stacks(), 1);
    EXPECT_TRUE(sphere->get_build_state());
    // Until the next build the mesh still holds the default shape: 21 * 21 vertices.
    EXPECT_EQ(sphere->get_num_vertices(nullptr), 441u);

    Owned<MeshTorus> torus = make<MeshTorus>();
    ASSERT_TRUE(torus->build(nullptr));
    EXPECT_TRUE(torus->set_build_params(3, 1, 4));
    EXPECT_EQ(torus->get_radius(), 3.0f);
    EXPECT_EQ(torus->get_tube_radius(), 1.0f);
    EXPECT_EQ(torus->get_slices(), 4);
    EXPECT_TRUE(torus->get_build_state());
    EXPECT_EQ(torus->get_num_vertices(nullptr), 441u);

    Owned<MeshIcoSphere> ico = make<MeshIcoSphere>();
    EXPECT_EQ(ico->get_radius(), 4.0f);
    EXPECT_EQ(ico->get_recursion_level(), 1);
    ASSERT_TRUE(ico->build(nullptr));
    EXPECT_TRUE(ico->set_build_params(2, -5));
    EXPECT_EQ(ico->get_radius(), 2.0f);
    // The level is stored unclamped too; a negative one counts as 0 when the build reads it.
    EXPECT_EQ(ico->get_recursion_level(), -5);
    EXPECT_TRUE(ico->get_build_state());
    EXPECT_EQ(ico->get_num_vertices(nullptr), 240u);

    Owned<MeshTriangle> triangle = make<MeshTriangle>();
    ASSERT_TRUE(triangle->build(nullptr));
    EXPECT_TRUE(triangle->set_build_params(vec4(0, 0, 0, 1), vec4(3, 0, 0, 1), vec4(0, 3, 0, 1)));
    EXPECT_TRUE(triangle->get_build_state());
    // Vertex 1 is still the default triangle's corner (1, -1, 0), and moves to (3, 0, 0) with the
    // build below.
    EXPECT_TRUE(vectors_near(triangle->get_mesh_data()->get_position_4f(1), vec4(1, -1, 0, 1)));
    ASSERT_TRUE(triangle->build(nullptr));
    EXPECT_TRUE(vectors_near(triangle->get_mesh_data()->get_position_4f(1), vec4(3, 0, 0, 1)));
}

// The triangle replaces the node's own build; the others build through the build hook, which
// goes on to their children.
TEST(MeshGeneratorsTest, OnlyTheTriangleLeavesItsChildrenUnbuilt)
{
    Owned<MeshTriangle> triangle = make<MeshTriangle>();
    auto* under_triangle = new MeshTriangle();
    triangle->add_child(under_triangle);
    ASSERT_TRUE(triangle->build(nullptr));
    // The child's build is still pending and it has no vertices. Under the sphere the same kind of
    // child ends with its state cleared and three vertices.
    EXPECT_TRUE(under_triangle->get_build_state());
    EXPECT_EQ(under_triangle->get_num_vertices(nullptr), 0u);

    Owned<MeshSphere> sphere = make<MeshSphere>();
    auto* under_sphere = new MeshTriangle();
    sphere->add_child(under_sphere);
    ASSERT_TRUE(sphere->build(nullptr));
    EXPECT_FALSE(under_sphere->get_build_state());
    EXPECT_EQ(under_sphere->get_num_vertices(nullptr), 3u);
}

TEST(MeshGeneratorsTest, SpheresToriAndTrianglesWithoutDataFailTheirBuildOnce)
{
    const auto no_data = static_cast<vyk::VERTEX_FORMAT>(1);
    Owned<MeshIcoSphere> ico = make<MeshIcoSphere>(no_data);
    Owned<MeshSphere> sphere = make<MeshSphere>(no_data);
    Owned<MeshTorus> torus = make<MeshTorus>(no_data);
    Owned<MeshTriangle> triangle = make<MeshTriangle>(no_data);
    // These are borrowed pointers; the four handles above keep the meshes alive through the loop.
    Mesh* meshes[] = {ico.get(), sphere.get(), torus.get(), triangle.get()};
    for (Mesh* mesh : meshes) {
        EXPECT_FALSE(mesh->build(nullptr));
        // The failure leaves no build pending, the same outcome as for a torus without slices.
        EXPECT_FALSE(mesh->get_build_state());
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    }
}

}  // namespace
