// Segmented and eight-vertex boxes: their table rows, boxes too large to build, retiling
// faces, and edits after the segment counts changed or before the first build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/mesh/mesh_box.h"
#include "core/mesh/mesh_box8v.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_generator_table.h"

namespace {

using namespace mesh_generator_table;
using mesh_test::vectors_near;
using vyk::MeshBox;
using vyk::MeshBox8v;
using vyk::MeshData;

// Windings judged from outside the box, for the eight-vertex box, which stores no normals.
Case seen_from_outside(Case c)
{
    // The case arrives by value, so a row can be written in place inside the call and only this
    // flag of the copy changes.
    c.seen_from_outside = true;
    return c;
}

// Tiles one face and leaves the other five alone. The face is used as an index into both arrays,
// so it must lie from 0 to 5.
void tile_box_face(MeshBox& box, int face, float u, float v)
{
    // The unflagged faces also carry factors of 1, so a box that ignored the flags would pass
    // here. The test that gives unflagged faces factors of 5 covers that.
    int flags[6] = {};
    vyk::vec2 tiling[6] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
    flags[face] = 1;
    tiling[face] = vyk::vec2(u, v);
    EXPECT_TRUE(box.update_vertices_uv_tiling(flags, tiling));
}

// Outward normals in the order the box lays out its faces: face 0 looks along +x, face 1 along -x,
// then +y, -y, +z and -z. Their fourth component is 0, where positions have 1.
const vec4 OUT_X(1, 0, 0, 0);
const vec4 OUT_MINUS_X(-1, 0, 0, 0);
const vec4 OUT_Y(0, 1, 0, 0);
const vec4 OUT_MINUS_Y(0, -1, 0, 0);
const vec4 OUT_Z(0, 0, 1, 0);
const vec4 OUT_MINUS_Z(0, 0, -1, 0);

// The first vertex of each face of the one-cell box of 2 x 4 x 6: one corner of each order.
std::vector<ChosenVertex> one_cell_box_face_starts()
{
    // One cell is two triangles of three vertices each, so face k starts at vertex 6k. Sizes are
    // full lengths around the origin: 2 x 4 x 6 puts the corners at 1, 2 and 3.
    return {{0, vec4(1, 2, 3, 1), uv(1, 0), OUT_X},
            {6, vec4(-1, -2, -3, 1), uv(0, 0), OUT_MINUS_X},
            {12, vec4(-1, 2, -3, 1), uv(0, 1), OUT_Y},
            {18, vec4(1, -2, 3, 1), uv(1, 1), OUT_MINUS_Y},
            {24, vec4(1, 2, 3, 1), uv(1, 1), OUT_Z},
            {30, vec4(-1, -2, -3, 1), uv(1, 0), OUT_MINUS_Z}};
}

// The counts in these rows follow from the segments. Each cell takes 6 vertices and each side
// comes twice, so a box has 12 * (sx * sy + sy * sz + sx * sz) vertices and a third as many
// triangles. Segments of 3, 2 and 1 give 12 * (6 + 2 + 3) = 132 vertices and 44 triangles; the
// default box's 144 fits two segments along each axis.
std::vector<Case> box_cases()
{
    // Serves both as a texture step over three segments and as a position: across a width of 2,
    // the cuts lie at -1 + 2/3 = -1/3 and at 1/3.
    const float third = 1.0f / 3.0f;
    const auto box = [](float w, float h, float d, int sx, int sy, int sz) {
        // The sizes are captured by copy because the callback is kept in a row that outlives this
        // call.
        return generator<MeshBox>([=](MeshBox& b) {
            b.set_build_params(w, h, d, sx, sy, sz);
            EXPECT_TRUE(b.build(nullptr));
        });
    };
    // Faces 1 to 3 of the 2 x 4 x 6 box of 1 x 2 x 3 segments: face 2 holds vertices 72 to 89.
    const auto face_2_tiled = [third](float factor) {
        // Faces 0 and 1 have 2 * 3 cells of 6 vertices, 36 each, so face 2 starts at 72, and its 1
        // * 3 cells end at 89. Vertices 71 and 90 are the neighbours on either side and must keep
        // their coordinates, which catches a tiling that runs one vertex too far. Vertices 74 and
        // 89 were built with u = 1, so their u is the factor itself.
        return std::vector<ChosenVertex>{{71, vec4(-1, 2, 1, 1), uv(1, 2 * third)},
                                         {74, vec4(1, 2, -1, 1), uv(factor, 2 * third)},
                                         {89, vec4(1, 2, 1, 1), uv(factor, third)},
                                         {90, vec4(1, -2, -1, 1), uv(1, third)}};
    };
    // Every triangle owns its three vertices: face k is (3k, 3k + 1, 3k + 2).
    return {
        {"default box", built<MeshBox>(), 144, 48, 0, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(1, 0, 0, 1), uv(0.5f, 0.5f), OUT_X},
          {143, vec4(1, 0, -1, 1), uv(0, 0.5f), OUT_MINUS_Z}},
         {{0, {0, 1, 2}}, {47, {141, 142, 143}}}, {},
         Bounds{vec4(-1, -1, -1, 1), vec4(1, 1, 1, 1)}},
        {"box with segments 0, -3 and 1 builds one cell a face", box(2, 2, 2, 0, -3, 1), 36, 12, 0,
         std::nullopt, Winding::CounterClockwise,
         {{0, vec4(1, 1, 1, 1), uv(1, 0), OUT_X}, {35, vec4(1, -1, -1, 1), uv(0, 0), OUT_MINUS_Z}},
         {{11, {33, 34, 35}}}, {},
         Bounds{vec4(-1, -1, -1, 1), vec4(1, 1, 1, 1)}},
        {"box of 2 x 4 x 6 with one cell a face", box(2, 4, 6, 1, 1, 1), 36, 12, 0, std::nullopt,
         Winding::CounterClockwise, one_cell_box_face_starts(),
         {{0, {0, 1, 2}}, {11, {33, 34, 35}}}, {},
         Bounds{vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1)}},
        {"box of 2 x 4 x 6 resized in place to 4 x 4 x 4", generator<MeshBox>([](MeshBox& b) {
             // The resize must move the vertices without changing their number or texture
             // coordinates: vertex 0 goes from (1, 2, 3) to (2, 2, 2) and keeps uv (1, 0).
             b.set_build_params(2, 4, 6, 1, 1, 1);
             EXPECT_TRUE(b.build(nullptr));
             EXPECT_TRUE(b.update_size(4, 4, 4));
         }),
         36, 12, 0, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(2, 2, 2, 1), uv(1, 0), OUT_X},
          {6, vec4(-2, -2, -2, 1), uv(0, 0), OUT_MINUS_X},
          {12, vec4(-2, 2, -2, 1), uv(0, 1), OUT_Y}},
         {{11, {33, 34, 35}}}, {}},
        // The raised counts were stored: the resize lays out the one cell the build made.
        {"box with segments 0, -3 and 1 resized in place", generator<MeshBox>([](MeshBox& b) {
             b.set_build_params(2, 2, 2, 0, -3, 1);
             EXPECT_TRUE(b.build(nullptr));
             EXPECT_TRUE(b.update_size(4, 4, 4));
         }),
         36, 12, 0, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(2, 2, 2, 1), uv(1, 0), OUT_X}, {35, vec4(2, -2, -2, 1), uv(0, 0), OUT_MINUS_Z}},
         {{11, {33, 34, 35}}}, {}},
        {"box of 3 x 2 x 1 segments", box(2, 4, 6, 3, 2, 1), 132, 44, 0, std::nullopt,
         Winding::CounterClockwise,
         {{8, vec4(1, 0, -3, 1), uv(0.5f, 1), OUT_X},
          {30, vec4(-third, 2, -3, 1), uv(third, 1), OUT_Y},
          {78, vec4(-third, 2, 3, 1), uv(third, 1), OUT_Z},
          {126, vec4(third, 0, -3, 1), uv(third, 0.5f), OUT_MINUS_Z},
          {131, vec4(1, 0, -3, 1), uv(0, 0.5f), OUT_MINUS_Z}},
         {{43, {129, 130, 131}}}, {},
         Bounds{vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1)}},
        {"box of more than 65,535 vertices", box(2, 2, 2, 60, 60, 60), 129600, 43200, 0,
         std::nullopt, Winding::CounterClockwise,
         {{0, vec4(1, -29.0f / 30, -29.0f / 30, 1), uv(1.0f / 60, 59.0f / 60), OUT_X},
          {129599, vec4(1, 29.0f / 30, -1, 1), uv(0, 59.0f / 60), OUT_MINUS_Z}},
         {{43199, {129597, 129598, 129599}}}, {},
         Bounds{vec4(-1, -1, -1, 1), vec4(1, 1, 1, 1)}},
        {"box with face 2 tiled by 3 along u", generator<MeshBox>([](MeshBox& b) {
             b.set_build_params(2, 4, 6, 1, 2, 3);
             EXPECT_TRUE(b.build(nullptr));
             tile_box_face(b, 2, 3, 1);
         }),
         132, 44, 0, std::nullopt, Winding::CounterClockwise, face_2_tiled(3), {}, {}},
        {"box with face 2 tiled by 3 along u twice", generator<MeshBox>([](MeshBox& b) {
             b.set_build_params(2, 4, 6, 1, 2, 3);
             EXPECT_TRUE(b.build(nullptr));
             // Each call multiplies what the vertices hold, so u goes from 1 to 3 and then to 9. A
             // tiling that started from the built coordinates would stop at 3.
             tile_box_face(b, 2, 3, 1);
             tile_box_face(b, 2, 3, 1);
         }),
         132, 44, 0, std::nullopt, Winding::CounterClockwise, face_2_tiled(9), {}, {}},
    };
}

// This box shares each corner between three sides, so it has 8 vertices for 12 triangles. The rows
// differ in size and in how they reach it, but the index list is the same for all four.
std::vector<Case> box8v_cases()
{
    // Nothing but the positions is written: the rest keeps the allocation's (0, 0, 0, 1).
    const vec4 unset(0, 0, 0, 1);
    // Takes half sizes, signs included. Vertices 0 to 3 go round the side at +d and 4 to 7 round
    // the side at -d, so a negative w swaps left and right while each vertex keeps its number.
    const auto corners = [unset](float w, float h, float d) {
        return std::vector<ChosenVertex>{
            {0, vec4(-w, -h, d, 1), unset},  {1, vec4(-w, h, d, 1), unset},
            {2, vec4(w, h, d, 1), unset},    {3, vec4(w, -h, d, 1), unset},
            {4, vec4(w, -h, -d, 1), unset},  {5, vec4(w, h, -d, 1), unset},
            {6, vec4(-w, h, -d, 1), unset},  {7, vec4(-w, -h, -d, 1), unset}};
    };
    // Two triangles a side, in the order +z, -z, +x, -x, +y, -y. Triangle 0 runs from (w, h, d) to
    // (-w, h, d) to (-w, -h, d), which is counter-clockwise seen from +z when the sizes are
    // positive.
    const std::vector<std::pair<unsigned long, Face>> faces = {
        {0, {2, 1, 0}}, {1, {0, 3, 2}}, {2, {6, 5, 4}},  {3, {4, 7, 6}},
        {4, {5, 2, 3}}, {5, {3, 4, 5}}, {6, {1, 6, 7}},  {7, {7, 0, 1}},
        {8, {5, 6, 1}}, {9, {1, 2, 5}}, {10, {3, 0, 7}}, {11, {7, 4, 3}}};
    // Takes full sizes, unlike the corners above: 4 x 2 x 6 here pairs with corners(2, 1, 3).
    const auto sized = [](float w, float h, float d) {
        return generator<MeshBox8v>([=](MeshBox8v& b) {
            b.set_build_params(w, h, d);
            EXPECT_TRUE(b.build(nullptr));
        });
    };
    // Built at its default size first, so the vertices already exist when the parameters change.
    // The result must match the box built directly at 4 x 2 x 6.
    const Make moved = generator<MeshBox8v>([](MeshBox8v& b) {
        EXPECT_TRUE(b.build(nullptr));
        EXPECT_TRUE(b.update_params(4, 2, 6));
    });
    // In the last row a width of -2 puts vertex 0 at x = 1 instead of -1. The indices do not
    // change, so the winding turns over, while the bounds still run from the smaller to the larger
    // corner.
    return {
        // Counter-clockwise seen from outside, like the segmented box.
        seen_from_outside({"default eight-vertex box", built<MeshBox8v>(), 8, 12, 0,
                           std::nullopt, Winding::CounterClockwise, corners(1, 1, 1), faces, {},
                           Bounds{vec4(-1, -1, -1, 1), vec4(1, 1, 1, 1)}, 0, unset}),
        seen_from_outside({"eight-vertex box of 4 x 2 x 6", sized(4, 2, 6), 8, 12, 0,
                           std::nullopt, Winding::CounterClockwise, corners(2, 1, 3), faces, {},
                           Bounds{vec4(-2, -1, -3, 1), vec4(2, 1, 3, 1)}, 0, unset}),
        seen_from_outside({"eight-vertex box moved in place", moved, 8, 12, 0, std::nullopt,
                           Winding::CounterClockwise, corners(2, 1, 3), faces, {}, std::nullopt, 0,
                           unset}),
        // A mirrored box turns its triangles to face in.
        seen_from_outside({"eight-vertex box of negative width", sized(-2, 2, 2), 8, 12, 0,
                           std::nullopt, Winding::Clockwise, corners(-1, 1, 1), faces, {},
                           Bounds{vec4(-1, -1, -1, 1), vec4(1, 1, 1, 1)}, 0, unset}),
    };
}

}  // namespace

namespace mesh_generator_table {

// Named outside the unnamed namespace so that other sources can link to it; the two lists it joins
// stay private to this one.
std::vector<Case> box_rows() { return join_rows({box_cases, box8v_cases}); }

}  // namespace mesh_generator_table

namespace {

TEST(MeshGeneratorsTest, ABoxTooLargeToBuildFailsBeforeAnyAllocation)
{
    struct Row {
        int sx, sy, sz;
        const char* message;
    };
    // Twelve times the cells of three sides, in counts that do not fit 32 bits. The second total
    // is exactly 9 * 2^32 and would wrap to 0; the third is 3 * 2^32 + 12 and would wrap to 12,
    // which looks like a tiny box. The messages must give the full numbers.
    const Row rows[] = {
        {100000, 100000, 100000, "(bad alloc - 360000000000 vertices required)."},
        {32768, 32768, 32768, "(bad alloc - 38654705664 vertices required)."},
        {1, 1, 536870912, "(bad alloc - 12884901900 vertices required)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        LogCapture capture;
        Owned<MeshBox> box = make<MeshBox>();
        box->set_name("crate");
        // A good build comes first so that the refused one has geometry to drop: the zero counts
        // below would prove nothing on a box never built.
        ASSERT_TRUE(box->build(nullptr));
        box->set_build_params(2, 2, 2, row.sx, row.sy, row.sz);
        EXPECT_FALSE(box->build(nullptr));
        // The failure must also clear the request for a build, not leave it pending.
        EXPECT_FALSE(box->get_build_state());
        EXPECT_EQ(box->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(box->get_num_faces(nullptr), 0u);
        const std::string expected =
            std::string("vertices memory allocation failed ") + row.message;
        size_t logged = 0;
        for (const std::string& line : capture.lines()) {
            // A find from the back limited to position 0 tests whether the line starts with the
            // prefix. Matches are counted so that a message logged twice fails too.
            if (line.rfind("Mesh crate::", 0) == 0 && line.find(expected) != std::string::npos)
                ++logged;
        }
        EXPECT_EQ(logged, 1u);
    }
}

// Two faces flagged (one by a flag other than 1), all six given factors: only the flagged ones
// change, on the coordinates they hold, until a rebuild gives the builder's back.
TEST(MeshGeneratorsTest, TilingABoxScalesTheFlaggedFacesOnTheCoordinatesTheyHold)
{
    const auto make_box = [] {
        Owned<MeshBox> box = make<MeshBox>();
        box->set_build_params(2, 4, 6, 1, 2, 3);
        EXPECT_TRUE(box->build(nullptr));
        return box;
    };
    Owned<MeshBox> box = make_box();
    Owned<MeshBox> untiled = make_box();
    // Read again after the rebuild below, so the test relies on the box keeping the same MeshData
    // object through a build.
    MeshData& data = *box->get_mesh_data();
    MeshData& reference = *untiled->get_mesh_data();
    // Faces 1 and 4 hold vertices 36 to 71 and 108 to 119.
    const auto face_of_vertex = [](unsigned long k) {
        // First vertex of each face: two faces of 6 cells, two of 3 and two of 2, at 6 vertices a
        // cell. Vertex 108 passes the starts up to 108 and stops before 120, giving face 4. The
        // test for face < 5 keeps the lookup inside the array for the last face.
        const unsigned long starts[] = {0, 36, 72, 90, 108, 120};
        int face = 0;
        while (face < 5 && k >= starts[face + 1])
            ++face;
        return face;
    };
    int flags[6] = {0, 7, 0, 0, 1, 0};
    vyk::vec2 tiling[6] = {{5, 5}, {2, 0.5f}, {5, 5}, {5, 5}, {3, 4}, {5, 5}};
    // The factors squared, since the tiling is applied twice: 2 and 0.5 become 4 and 0.25, 3 and 4
    // become 9 and 16. Unflagged faces keep 1, so a factor of 5 leaking through would show.
    const vec4 twice[6] = {vec4(1, 1, 1, 1), vec4(4, 0.25f, 1, 1), vec4(1, 1, 1, 1),
                           vec4(1, 1, 1, 1), vec4(9, 16, 1, 1),    vec4(1, 1, 1, 1)};
    EXPECT_TRUE(box->update_vertices_uv_tiling(flags, tiling));
    EXPECT_TRUE(box->update_vertices_uv_tiling(flags, tiling));
    // A null array is refused, and must change nothing: the comparison below still expects exactly
    // two tilings.
    EXPECT_FALSE(box->update_vertices_uv_tiling(nullptr, tiling));
    EXPECT_FALSE(box->update_vertices_uv_tiling(flags, nullptr));
    for (unsigned long k = 0; k < 132; ++k) {
        SCOPED_TRACE(testing::Message() << "vertex " << k);
        const vec4 factor = twice[face_of_vertex(k)];
        const vec4 built = reference.get_uv0(k);
        EXPECT_TRUE(vectors_near(data.get_uv0(k), vec4(built.x * factor.x, built.y * factor.y,
                                                       built.z, built.w)));
        EXPECT_TRUE(vectors_near(data.get_position_4f(k), reference.get_position_4f(k)));
        EXPECT_TRUE(vectors_near(data.get_normal(k), reference.get_normal(k)));
    }

    // No parameter has changed since the build, so a new one has to be asked for.
    box->update_build_state(true);
    ASSERT_TRUE(box->build(nullptr));
    for (unsigned long k = 0; k < 132; ++k)
        EXPECT_TRUE(vectors_near(data.get_uv0(k), reference.get_uv0(k))) << "vertex " << k;
}

// Counts set since the build describe more vertices than the box has: the edits stop at its
// last vertex, at once.
TEST(MeshGeneratorsTest, EditingABoxWhoseSegmentsChangedSinceItsBuildStaysInsideItsVertices)
{
    Owned<MeshBox> box = make<MeshBox>();
    ASSERT_TRUE(box->build(nullptr));
    // The stored counts now describe 360,000,000,000 vertices while the arrays hold 144. An edit
    // that trusted the counts alone would write far past them.
    box->set_build_params(2, 2, 2, 100000, 100000, 100000);
    EXPECT_TRUE(box->update_size(4, 4, 4));
    // All six faces get the same factor, so what vertex 143 ends with does not depend on which
    // face the new counts place it in.
    int flags[6] = {1, 1, 1, 1, 1, 1};
    vyk::vec2 tiling[6] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}};
    EXPECT_TRUE(box->update_vertices_uv_tiling(flags, tiling));
    EXPECT_EQ(box->get_num_vertices(nullptr), 144u);
    // Vertex 0 is laid out by the new counts.
    const float step = 4.0f * (1.0f / 100000.0f) - 2.0f;
    EXPECT_TRUE(vectors_near(box->get_mesh_data()->get_position_4f(0), vec4(2, step, step, 1)));
    // The last vertex was built with uv (0, 0.5), so doubled it shows that the edit went all the
    // way to the end of the arrays.
    EXPECT_TRUE(vectors_near(box->get_mesh_data()->get_uv0(143), vec4(0, 1, 1, 1)));
}

// Before the first build there is nothing to edit, but the size is kept for that build.
TEST(MeshGeneratorsTest, BoxEditsBeforeTheFirstBuildAnswerTrueAndTheSizeWaitsForTheBuild)
{
    Owned<MeshBox> box = make<MeshBox>();
    int flags[6] = {1, 1, 1, 1, 1, 1};
    vyk::vec2 tiling[6] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}};
    EXPECT_TRUE(box->update_size(4, 6, 8));
    EXPECT_TRUE(box->update_vertices_uv_tiling(flags, tiling));
    EXPECT_EQ(box->get_num_vertices(nullptr), 0u);
    ASSERT_TRUE(box->build(nullptr));
    EXPECT_TRUE(vectors_near(box->get_bounding_box_max(), vec4(2, 3, 4, 1)));
    // Only the size waits for the build. Had the tiling by 2 been kept as well, vertex 0 would
    // read (1, 1).
    EXPECT_TRUE(vectors_near(box->get_mesh_data()->get_uv0(0), vec4(0.5f, 0.5f, 1, 1)));

    Owned<MeshBox8v> box8v = make<MeshBox8v>();
    EXPECT_TRUE(box8v->update_params(4, 6, 8));
    EXPECT_EQ(box8v->get_num_vertices(nullptr), 0u);
    ASSERT_TRUE(box8v->build(nullptr));
    EXPECT_TRUE(vectors_near(box8v->get_bounding_box_max(), vec4(2, 3, 4, 1)));
}

TEST(MeshGeneratorsTest, ABoxWithoutDataFailsItsBuildOnceAndEditsNothing)
{
    // In this format the mesh has no data to build into, which the failed builds below depend on.
    const auto no_data = static_cast<vyk::VERTEX_FORMAT>(1);
    Owned<MeshBox> box = make<MeshBox>(no_data);
    Owned<MeshBox8v> box8v = make<MeshBox8v>(no_data);
    Mesh* meshes[] = {box.get(), box8v.get()};
    for (Mesh* mesh : meshes) {
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_FALSE(mesh->get_build_state());
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    }
    int flags[6] = {1, 1, 1, 1, 1, 1};
    vyk::vec2 tiling[6] = {};
    // Edits on a mesh without data answer true, as they do before a first build, so true does not
    // mean that a vertex moved.
    EXPECT_TRUE(box->update_size(1, 1, 1));
    EXPECT_TRUE(box->update_vertices_uv_tiling(flags, tiling));
    EXPECT_TRUE(box8v->update_params(1, 1, 1));
}

}  // namespace
