// Cylinders, discs, ellipses and gears: their table rows, counts too large or too small to
// build, the gear's teeth and flank normals, and a gear built in no more memory than its mesh.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_cylinder.h"
#include "core/mesh/mesh_disc.h"
#include "core/mesh/mesh_ellipse.h"
#include "core/mesh/mesh_gear.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_generator_table.h"

namespace {

using namespace mesh_generator_table;
using mesh_test::face_of;
using mesh_test::vectors_near;
using vyk::MeshCylinder;
using vyk::MeshData;
using vyk::MeshDisc;
using vyk::MeshEllipse;
using vyk::MeshGear;

// The point at `radius` and `degrees` from +X towards +Z, as the flat round shapes lay them.
vec4 flat_point(float radius, float degrees)
{
    const float radians = degrees * 0.017453292f;
    return vec4(radius * std::cos(radians), 0, radius * std::sin(radians), 1);
}

std::vector<Case> cylinder_cases()
{
    const vec4 y(0, 1, 0, 0);
    return {
        {"default cylinder", built<MeshCylinder>(), 441, 800, 3200, std::nullopt,
         Winding::CounterClockwise,
         {{0, vec4(0, 5, -5, 1), uv(0, 0), y},
          {5, vec4(5, 0, -5, 1), uv(0.25f, 0), vec4(1, 0, 0, 0)},
          // The seam column repeats column 0 with u = 1.
          {20, vec4(0, 5, -5, 1), uv(1, 0), y},
          {430, vec4(0, -5, 5, 1), uv(0.5f, 1), vec4(0, -1, 0, 0)},
          {440, vec4(0, 5, 5, 1), uv(1, 1), y}},
         {{0, {21, 1, 0}}, {1, {22, 1, 21}}, {799, {440, 419, 439}}},
         {0, 21, 21, 22, 22, 1, 1, 0},
         Bounds{vec4(-5, -5, -5, 1), vec4(5, 5, 5, 1)}},
        {"cylinder of 1 stack and 2 slices builds 3 of each",
         generator<MeshCylinder>([](MeshCylinder& c) {
             c.set_build_params(2, 4, 1, 2);
             EXPECT_TRUE(c.build(nullptr));
         }),
         16, 18, 72, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(0, 2, -2, 1), uv(0, 0), y},
          {1, vec4(1.7320508f, -1, -2, 1), uv(1.0f / 3, 0)},
          {3, vec4(0, 2, -2, 1), uv(1, 0), y},
          {15, vec4(0, 2, 2, 1), uv(1, 1)}},
         {{0, {4, 1, 0}}, {16, {14, 11, 10}}, {17, {15, 11, 14}}},
         {0, 4, 4, 5, 5, 1, 1, 0},
         Bounds{vec4(-1.7320508f, -1, -2, 1), vec4(1.7320508f, 2, 2, 1)}},
        // A negative radius falls back to 1, a negative height to 0: every quad is flat.
        {"cylinder of negative radius and height", generator<MeshCylinder>([](MeshCylinder& c) {
             c.set_build_params(-2, -4, 4, 4);
             EXPECT_TRUE(c.build(nullptr));
         }),
         25, 32, 128, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(0, 1, 0, 1), uv(0, 0), y},
          {1, vec4(1, 0, 0, 1), uv(0.25f, 0)},
          {24, vec4(0, 1, 0, 1), uv(1, 1)}},
         {{0, {5, 1, 0}}},
         {0, 5, 5, 6, 6, 1, 1, 0},
         Bounds{vec4(-1, -1, 0, 1), vec4(1, 1, 0, 1)},
         32},
    };
}

// Kept: the disc's triangles wind clockwise seen from +Y, where its normals point.
std::vector<Case> disc_cases()
{
    const vec4 up = UP;
    return {
        {"default disc", built<MeshDisc>(), 120, 40, 0, up, Winding::CounterClockwise,
         {{0, vec4(5, 0, 0, 1), uv(0, 1)},
          {1, vec4(10, 0, 0, 1), uv(0, 0)},
          {2, flat_point(5, 18), uv(1, 1)},
          {3, vec4(10, 0, 0, 1), uv(0, 0)},
          {4, flat_point(10, 18), uv(1, 0)},
          {5, flat_point(5, 18), uv(1, 1)},
          {60, vec4(-5, 0, 0, 1), uv(0, 1)}},
         {{0, {0, 2, 1}}, {1, {3, 5, 4}}, {39, {117, 119, 118}}},
         {},
         Bounds{vec4(-10, 0, -10, 1), vec4(10, 0, 10, 1)}},
        // The start angle grows by sums: the last slice ends where the first starts.
        {"disc of 7 slices", generator<MeshDisc>([](MeshDisc& d) {
             d.set_build_params(10, 5, 7);
             EXPECT_TRUE(d.build(nullptr));
         }),
         42, 14, 0, up, Winding::CounterClockwise,
         {{36, flat_point(5, 6 * 360.0f / 7), uv(0, 1)},
          {40, vec4(10, 0, 0, 1), uv(1, 0)},
          {41, vec4(5, 0, 0, 1), uv(1, 1)}},
         {{13, {39, 41, 40}}},
         {}},
        // Slices below 4 build 4; an inner radius of 0 leaves each slice's first triangle flat.
        {"disc as thick as its radius, of 3 slices", generator<MeshDisc>([](MeshDisc& d) {
             d.set_build_params(2, 2, 3);
             EXPECT_TRUE(d.build(nullptr));
         }),
         24, 8, 0, up, Winding::CounterClockwise,
         {{0, vec4(0, 0, 0, 1), uv(0, 1)},
          {1, vec4(2, 0, 0, 1), uv(0, 0)},
          {4, vec4(0, 0, 2, 1), uv(1, 0)}},
         {{7, {21, 23, 22}}},
         {},
         Bounds{vec4(-2, 0, -2, 1), vec4(2, 0, 2, 1)},
         4},
    };
}

// Kept: a spoke's texture coordinate is (0.5 + cos, 0.5 + sin), from -0.5 to 1.5.
std::vector<Case> ellipse_cases()
{
    const vec4 up = UP;
    const float sin120 = std::sin(120 * 0.017453292f);
    return {
        {"default ellipse", built<MeshEllipse>(), 23, 30, 0, up, Winding::CounterClockwise,
         {{0, vec4(0, 0, 0, 1), uv(0.5f, 0.5f)},
          {1, vec4(2, 0, 0, 1), uv(1.5f, 0.5f)},
          {2, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)},
          {3, flat_point(2, 36), uv(0.5f + flat_point(1, 36).x, 0.5f + flat_point(1, 36).z)},
          {11, vec4(-2, 0, 0, 1), uv(-0.5f, 0.5f)},
          {12, vec4(-4, 0, 0, 1), uv(-0.5f, 0.5f)},
          {22, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)}},
         {{0, {0, 3, 1}}, {1, {1, 3, 4}}, {2, {1, 4, 2}}, {3, {0, 5, 3}}, {29, {19, 22, 20}}},
         {}},
        // One radius segment: centre triangles only.
        {"half ellipse of 4 slices and 1 radius segment",
         generator<MeshEllipse>([](MeshEllipse& e) {
             e.set_build_params(4, 2, 4, 1, 180);
             EXPECT_TRUE(e.build(nullptr));
         }),
         6, 4, 0, up, Winding::CounterClockwise,
         {{1, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)},
          {3, vec4(0, 0, 2, 1), uv(0.5f, 1.5f)},
          {5, vec4(-4, 0, 0, 1), uv(-0.5f, 0.5f)}},
         {{0, {0, 2, 1}}, {3, {0, 5, 4}}},
         {},
         Bounds{vec4(-4, 0, 0, 1), vec4(4, 0, 2, 1)}},
        {"ellipse of 2 slices and 0 radius segments builds 3 and 1",
         generator<MeshEllipse>([](MeshEllipse& e) {
             e.set_build_params(4, 4, 2, 0, 360);
             EXPECT_TRUE(e.build(nullptr));
         }),
         5, 3, 0, up, Winding::CounterClockwise,
         {{1, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)},
          {2, flat_point(4, 120), uv(0, 0.5f + sin120)},
          {4, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)}},
         {{0, {0, 2, 1}}, {2, {0, 4, 3}}},
         {}},
        // Every ring still built, all on the Z axis: no triangle has area.
        {"ellipse of major radius 0", generator<MeshEllipse>([](MeshEllipse& e) {
             e.set_build_params(0, 4, 3, 3, 360);
             EXPECT_TRUE(e.build(nullptr));
         }),
         13, 15, 0, up, Winding::CounterClockwise,
         {{3, vec4(0, 0, 0, 1), uv(1.5f, 0.5f)},
          {4, vec4(0, 0, 4.0f / 3 * sin120, 1), uv(0, 0.5f + sin120)},
          {6, vec4(0, 0, 4 * sin120, 1), uv(0, 0.5f + sin120)}},
         {{0, {0, 4, 1}}, {1, {1, 4, 5}}, {14, {8, 12, 9}}},
         {},
         Bounds{vec4(0, 0, -4 * sin120, 1), vec4(0, 0, 4 * sin120, 1)},
         15},
    };
}

// Gear vertices: normals with w = 1 (kept) and the planar texture map of the tip square.
ChosenVertex gear_vertex(unsigned long index, const vec4& position, const vec4& normal,
                         float tip = 4.35f)
{
    return {index, position,
            vec4((position.x + tip) / 2 / tip, (position.y + tip) / 2 / tip, 0, 1), normal};
}

// Kept: two triangles of every tooth repeat a corner and have no area.
std::vector<Case> gear_cases()
{
    const vec4 front(0, 0, 1, 1);
    const vec4 back(0, 0, -1, 1);
    const float quarter = 6.2831855f / 20 / 4;
    const vec4 tip(4.35f * std::cos(quarter), 4.35f * std::sin(quarter), 0.5f, 1);
    const vec4 second_tooth_bore(std::cos(0.31415927f), std::sin(0.31415927f), 0.5f, 1);
    return {
        {"default gear", built<MeshGear>(), 800, 440, 0, std::nullopt,
         Winding::CounterClockwise,
         {gear_vertex(0, vec4(1, 0, 0.5f, 1), front),
          gear_vertex(1, vec4(3.65f, 0, 0.5f, 1), front),
          gear_vertex(10, vec4(3.65f, 0, -0.5f, 1), back),
          gear_vertex(24, tip, vec4(1, 0, 0, 1)),
          gear_vertex(36, vec4(1, 0, -0.5f, 1), vec4(-1, 0, 0, 1)),
          gear_vertex(40, second_tooth_bore, front),
          // The last tooth's bore ends where the first tooth's starts.
          gear_vertex(799, vec4(1, 0, 0.5f, 1), vec4(-1, 0, 0, 1))},
         {{0, {0, 1, 2}}, {1, {1, 3, 2}}, {5, {7, 9, 8}}, {21, {37, 39, 38}}, {22, {40, 41, 42}},
          {439, {797, 799, 798}}},
         {},
         // The tips nearest the axes lie a quarter pitch, 4.5 degrees, off them.
         Bounds{vec4(-tip.x, -tip.x, -0.5f, 1), vec4(tip.x, tip.x, 0.5f, 1)},
         40},
        // Other radii and width: r0 2, r1 5.5, r2 6.5, half width 2. The valley faces its
        // tooth's start angle (kept), which below 4 teeth turns it away from its own triangles.
        {"gear of 5 teeth", generator<MeshGear>([](MeshGear& g) {
             g.set_build_params(2, 6, 1, 5, 4);
             EXPECT_TRUE(g.build(nullptr));
         }),
         200, 110, 0, std::nullopt, Winding::CounterClockwise,
         {gear_vertex(1, vec4(5.5f, 0, 2, 1), front, 6.5f),
          gear_vertex(47, vec4(0, 6.5f, 2, 1), front, 6.5f),
          gear_vertex(76, vec4(0.618034f, 1.9021130f, -2, 1), vec4(-0.309017f, -0.9510565f, 0, 1),
                      6.5f)},
         {{22, {40, 41, 42}}, {109, {197, 199, 198}}},
         {},
         std::nullopt,
         10},
    };
}

}  // namespace

namespace mesh_generator_table {

std::vector<Case> round_shape_rows()
{
    return join_rows({cylinder_cases, disc_cases, ellipse_cases, gear_cases});
}

}  // namespace mesh_generator_table

namespace {

// A generator named "round" that has built its default shape, then given `steps`.
template <class G>
std::function<Owned<Mesh>()> rebuilt(std::function<void(G&)> steps)
{
    return [steps]() {
        Owned<G> mesh = make<G>();
        mesh->set_name("round");
        EXPECT_TRUE(mesh->build(nullptr));
        steps(*mesh);
        return Owned<Mesh>(mesh.release());
    };
}

// Counts formed in 64 bits: past the 67,108,863 vertices a mesh holds (what a 32-bit count
// would wrap included) the build fails before anything is allocated, and the mesh keeps nothing
// of its earlier build.
TEST(MeshGeneratorsTest, RoundShapesTooLargeOrEmptyFailTheirBuildBeforeAllocating)
{
    struct Row {
        const char* name;
        std::function<Owned<Mesh>()> make;
        const char* message;
    };
    const char* no_vertices = "vertices memory allocation failed - number of vertices is 0.";
    const Row rows[] = {
        // 65,537² wraps to 131,073 in 32 bits.
        {"cylinder of 65,536 stacks and slices",
         rebuilt<MeshCylinder>([](MeshCylinder& c) { c.set_build_params(1, 1, 65536, 65536); }),
         "(bad alloc - 4295098369 vertices required). A mesh holds at most 67108863 vertices."},
        // 8,192² is one vertex past the limit.
        {"cylinder of 8,191 stacks and slices",
         rebuilt<MeshCylinder>([](MeshCylinder& c) { c.set_build_params(1, 1, 8191, 8191); }),
         "(bad alloc - 67108864 vertices required)."},
        // 6 × 715,827,883 wraps to 2 in 32 bits.
        {"disc of 715,827,883 slices",
         rebuilt<MeshDisc>([](MeshDisc& d) { d.set_build_params(1, 1, 715827883); }),
         "(bad alloc - 4294967298 vertices required)."},
        {"ellipse of 50,000 slices and segments",
         rebuilt<MeshEllipse>([](MeshEllipse& e) { e.set_build_params(1, 1, 50000, 50000, 360); }),
         "(bad alloc - 2500050001 vertices required)."},
        {"gear of 60,000,000 teeth",
         rebuilt<MeshGear>([](MeshGear& g) { g.set_build_params(1, 4, 0.7f, 60000000, 1); }),
         "(bad alloc - 2400000000 vertices required)."},
        {"gear of 1,677,722 teeth",
         rebuilt<MeshGear>([](MeshGear& g) { g.set_build_params(1, 4, 0.7f, 1677722, 1); }),
         "(bad alloc - 67108880 vertices required)."},
        {"gear of 0 teeth",
         rebuilt<MeshGear>([](MeshGear& g) { g.set_build_params(1, 4, 0.7f, 0, 1); }),
         no_vertices},
        {"gear of -3 teeth",
         rebuilt<MeshGear>([](MeshGear& g) { g.set_build_params(1, 4, 0.7f, -3, 1); }),
         no_vertices},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<Mesh> mesh = row.make();
        LogCapture capture;
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_FALSE(mesh->get_build_state());
        MeshData* data = mesh->get_mesh_data();
        EXPECT_EQ(data->get_num_vertices(), 0u);
        EXPECT_EQ(data->get_num_faces(), 0u);
        EXPECT_EQ(data->get_num_quad_edge_indices(), 0u);
        const std::string start = "Mesh round";
        bool logged = false;
        for (const std::string& line : capture.lines())
            logged = logged || (line.rfind(start, 0) == 0 && line.find(row.message) != line.npos);
        EXPECT_TRUE(logged);
    }
}

TEST(MeshGeneratorsTest, EveryGearToothKeepsToItsOwnVerticesAndTheFrontRingCloses)
{
    for (int teeth : {1, 2, 7, 20}) {
        SCOPED_TRACE(testing::Message() << teeth << " teeth");
        Owned<MeshGear> gear = make<MeshGear>();
        // A second build starts from empty work lists.
        for (int pass = 0; pass < 2; ++pass) {
            gear->set_build_params(1, 4, 0.7f, teeth, 1);
            ASSERT_TRUE(gear->build(nullptr));
            ASSERT_EQ(gear->get_num_vertices(nullptr), 40ul * teeth);
            ASSERT_EQ(gear->get_num_faces(nullptr), 22ul * teeth);
        }
        for (unsigned long f = 0; f < 22ul * teeth; ++f) {
            const unsigned long first = 40 * (f / 22);
            for (unsigned int index : face_of(*gear, f)) {
                EXPECT_GE(index, first) << "face " << f;
                EXPECT_LE(index, first + 39) << "face " << f;
            }
        }
        MeshData& data = *gear->get_mesh_data();
        EXPECT_TRUE(vectors_near(data.get_position_4f(40ul * (teeth - 1) + 4),
                                 data.get_position_4f(0)));
    }
}

float length_xyz(const vec4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Kept: the falling flank's normal is as long as the flank's edge in the XY plane; the rising
// flank's is of unit length. Both stand square to their flank.
TEST(MeshGeneratorsTest, GearFlankNormalsAreSquareToTheirFlanksAndOnlyTheRisingOneIsUnit)
{
    Owned<MeshGear> gear = make<MeshGear>();
    ASSERT_TRUE(gear->build(nullptr));
    MeshData& data = *gear->get_mesh_data();
    for (unsigned long tooth = 0; tooth < 20; ++tooth) {
        SCOPED_TRACE(testing::Message() << "tooth " << tooth);
        const unsigned long base = 40 * tooth;
        const vec4 rising = data.get_normal(base + 20);
        const vec4 rising_edge = data.get_position_4f(base + 22) - data.get_position_4f(base + 20);
        EXPECT_NEAR(length_xyz(rising), 1.0f, 1e-5f);
        EXPECT_NEAR(rising.x * rising_edge.x + rising.y * rising_edge.y, 0.0f, 1e-5f);

        const vec4 falling = data.get_normal(base + 28);
        const vec4 falling_edge = data.get_position_4f(base + 30) - data.get_position_4f(base + 28);
        EXPECT_NEAR(length_xyz(falling), std::hypot(falling_edge.x, falling_edge.y), 1e-5f);
        EXPECT_NEAR(length_xyz(falling), 0.767f, 0.001f);
        EXPECT_NEAR(falling.x * falling_edge.x + falling.y * falling_edge.y, 0.0f, 1e-5f);
        for (unsigned long j = 0; j < 40; ++j)
            EXPECT_EQ(data.get_normal(base + j).w, 1.0f) << "vertex " << base + j;
    }
}

// The address space this process holds, in bytes.
rlim_t address_space_in_use()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Run in a child process. The address space is capped so that the gear's mesh arrays fit with
// half a vertex array to spare: the teeth go straight into those arrays, nothing beside them.
void build_a_gear_with_room_for_its_mesh_only()
{
    const unsigned long teeth = 20000;
    LogCapture capture;
    Owned<MeshGear> gear = make<MeshGear>();
    gear->set_build_params(1, 4, 0.7f, static_cast<int>(teeth), 1);
    // The build frees these arrays and takes the same again, inside the cap.
    if (!gear->alloc_geometry(40 * teeth, 22 * teeth))
        std::_Exit(2);
    const rlim_t cap = address_space_in_use() + 40 * teeth * sizeof(vyk::Vertex) / 2;
    rlimit limit = {cap, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    const bool built = gear->build(nullptr);
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_AS, &limit);

    // The second tooth starts on the bore at its angle.
    const float start = 6.2831855f / static_cast<float>(teeth);
    const bool whole = gear->get_num_vertices(nullptr) == 40 * teeth &&
                       gear->get_num_faces(nullptr) == 22 * teeth &&
                       vectors_near(gear->get_mesh_data()->get_position_4f(40),
                                    vec4(std::cos(start), std::sin(start), 0.5f, 1));
    if (!built || !whole) {
        std::fprintf(stderr, "built %d, whole %d\n", built, whole);
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(MeshGeneratorsTest, AGearBuildsWithinTheMemoryOfItsOwnMesh)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators reserve address space of their own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(build_a_gear_with_room_for_its_mesh_only(), testing::ExitedWithCode(0), "");
}

TEST(MeshGeneratorsTest, RoundShapesWithoutDataFailTheirBuildOnce)
{
    const auto no_data = static_cast<vyk::VERTEX_FORMAT>(1);
    Owned<Mesh> meshes[] = {make<MeshCylinder>(no_data), make<MeshDisc>(no_data),
                            make<MeshEllipse>(no_data), make<MeshGear>(no_data)};
    for (Owned<Mesh>& mesh : meshes) {
        SCOPED_TRACE(mesh->get_type());
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_FALSE(mesh->get_build_state());
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    }
}

}  // namespace
