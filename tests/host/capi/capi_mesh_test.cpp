// The script API's mesh functions on a window of the recording renderer: creators and what a
// failed build leaves, resizes by id and by pointer, box and ribbon edits, vertex and face
// access with their index checks, whole-array copies and user geometry.
#include "host/capi/capi_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_quad.h"
#include "core/mesh/mesh_sphere.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_mesh_test {

namespace {

using capitest::StartedCore;
using vyk::vec4;
namespace capi = qoz::capi;

// Put into an id before a creator runs. A creator that fails must leave it there, so reading -7
// afterwards means nothing was written.
const int NO_ID = -7;

// Every test starts with a running core, its window and one 4x4 RGB texture filed in that window,
// which the terrain cases name by id. The texture belongs to the fixture and is released in
// TearDown.
class CapiMesh : public StartedCore {
protected:
    void SetUp() override
    {
        // The base has to start the core first, since the window and the texture's creation come
        // after it.
        StartedCore::SetUp();
        win = window();
        // A failed ASSERT leaves SetUp early and skips the test body, but gtest still runs
        // TearDown. That is why TearDown checks both pointers before it uses them.
        ASSERT_NE(win, nullptr);
        height_map = new vyk::Texture;
        ASSERT_TRUE(height_map->create_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8, true));
        ASSERT_TRUE(win->add_VYK_node(height_map));
    }
    void TearDown() override
    {
        // The window gives up the texture before it is released, and both happen before the base
        // shuts the core down, so no list still names the texture when it goes.
        if (win)
            win->remove_VYK_node(height_map);
        if (height_map)
            height_map->release(nullptr, nullptr);
        StartedCore::TearDown();
    }

    // Counts the meshes filed in the scene's store. The window keeps a store of its own, which the
    // test of the oversized plane counts separately.
    size_t meshes_listed() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH); }

    // Looks in window 0, which stands for the current window. Asking for the general mesh type
    // also finds the generator kinds, such as a plane or a box; a mesh filed in the scene alone
    // comes back as null.
    vyk::Mesh* mesh(int id) { return capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH); }

    // An empty mesh of the current window with n vertices and f faces.
    int allocated(unsigned long n, unsigned long f)
    {
        // The checks here and in the two readers below are EXPECT, not ASSERT, because gtest's
        // ASSERT macros return without a value and so only fit void functions.
        int id = NO_ID;
        EXPECT_EQ(qoz_mesh_create_v2(0, &id), 1);
        EXPECT_EQ(qoz_mesh_alloc_mesh_data(id, n, f), 1);
        return id;
    }

    vec4 position(int id, unsigned long vertex)
    {
        // The 9s mark components that were not written: if the getter skips one, the returned
        // vector shows a 9 and the caller's comparison fails.
        float v[4] = {9, 9, 9, 9};
        EXPECT_EQ(qoz_mesh_get_vertex_position(id, vertex, &v[0], &v[1], &v[2], &v[3]), 1);
        return vec4(v[0], v[1], v[2], v[3]);
    }

    float u(int id, unsigned long vertex)
    {
        // Only the first component of texture coordinate set 0 is read; the null outputs are
        // skipped by the getter.
        float value = 0;
        EXPECT_EQ(qoz_mesh_get_vertex_uv(id, vertex, 0, &value, nullptr, nullptr, nullptr), 1);
        return value;
    }

    qoz::Window3D* win = nullptr;
    vyk::Texture* height_map = nullptr;  // a texture of the window
};

using Creator = std::function<int(int window_id, int* id)>;

// One row of the creation table: how to create the mesh and what the result must report. Both
// tests that walk the table pass the window id themselves, so a row can be run against a real
// window or a missing one.
struct Generated {
    const char* name;
    Creator create;
    vyk::NODE_TYPE type;
    unsigned long vertices;
    unsigned long faces;
};

// Each generator creator at the generator's own defaults (the terrain on a small grid, the
// ribbon without points), with the counts the generator builds. The torus knot is one strip,
// whose face count is its index count.
std::vector<Generated> generator_creators(int texture_id)
{
    // The counts follow from the arguments. The plane of 2 by 3 segments has 3 * 4 = 12 vertices
    // and 2 * 3 * 2 = 12 faces. The box shares no vertices between cells: 6 sides * 4 cells * 6
    // vertices = 144. The cylinder, sphere and torus of 20 by 20 have 21 * 21 = 441 vertices and
    // 20 * 20 * 2 = 800 faces.
    return {
        {"plane", [](int w, int* id) { return QOZ_C_Mesh_Create_Plane(w, id, 2, 2, 2, 3, 0, 0, 0); },
         vyk::NODE_TYPE_MESH_PLANE, 12, 12},
        {"quad", [](int w, int* id) { return QOZ_C_Mesh_Create_Quad(w, id, 2, 1); },
         vyk::NODE_TYPE_MESH_QUAD, 4, 2},
        {"box", [](int w, int* id) { return QOZ_C_Mesh_Create_Box(w, id, 2, 2, 2, 2, 2, 2); },
         vyk::NODE_TYPE_MESH_BOX, 144, 48},
        {"cylinder", [](int w, int* id) { return QOZ_C_Mesh_Create_Cylinder(w, id, 5, 10, 20, 20); },
         vyk::NODE_TYPE_MESH_CYLINDER, 441, 800},
        {"disc", [](int w, int* id) { return QOZ_C_Mesh_Create_Disc(w, id, 10, 5, 20); },
         vyk::NODE_TYPE_MESH_DISC, 120, 40},
        {"ellipse",
         [](int w, int* id) { return QOZ_C_Mesh_Create_Ellipse(w, id, 4, 4, 10, 2, 360); },
         vyk::NODE_TYPE_MESH_ELLIPSE, 23, 30},
        {"gear", [](int w, int* id) { return qoz_mesh_create_gear(w, id, 1, 4, 0.7f, 20, 1); },
         vyk::NODE_TYPE_MESH_GEAR, 800, 440},
        {"ico-sphere", [](int w, int* id) { return qoz_mesh_create_icosphere(w, id, 4, 1); },
         vyk::NODE_TYPE_MESH_ICO_SPHERE, 240, 80},
        {"sphere", [](int w, int* id) { return QOZ_C_Mesh_Create_Sphere(w, id, 4, 20, 20); },
         vyk::NODE_TYPE_MESH_SPHERE, 441, 800},
        {"torus", [](int w, int* id) { return QOZ_C_Mesh_Create_Torus(w, id, 5, 2, 20); },
         vyk::NODE_TYPE_MESH_TORUS, 441, 800},
        {"triangle", [](int w, int* id) { return QOZ_C_Mesh_Create_Triangle(w, id); },
         vyk::NODE_TYPE_MESH_TRIANGLE, 3, 1},
        {"torus knot",
         [](int w, int* id) {
             return QOZ_C_Mesh_Create_PQTorus(w, id, 256, 16, 1.5993347f, 0.2f, 12, 6, 0.5f, 4,
                                              64, 2, 5);
         },
         vyk::NODE_TYPE_MESH_PQ_TORUS, 4370, 8224},
        {"terrain",
         [texture_id](int w, int* id) {
             // Resolution 2 gives a grid of 3 * 3 = 9 vertices and 2 * 2 * 2 = 8 faces. This is
             // the one row that needs the texture id, so its lambda captures it by value and stays
             // valid after the function returns.
             return qoz_mesh_create_terrain(w, id, texture_id, 2, 1, 10, 0);
         },
         vyk::NODE_TYPE_MESH_TERRAIN, 9, 8},
        {"ribbon", [](int w, int* id) { return qoz_mesh_create_ribbon(w, id, 2); },
         vyk::NODE_TYPE_MESH_RIBBON, 0, 0},
        {"platonic solid",
         [](int w, int* id) { return qoz_mesh_create_platonic_solid(w, id, "cube"); },
         vyk::NODE_TYPE_MESH_PAR_SHAPE, 36, 12},
        {"trefoil knot", [](int w, int* id) { return qoz_mesh_create_trefoil_knot(w, id, 8, 6); },
         vyk::NODE_TYPE_MESH_PAR_SHAPE, 63, 96},
        {"Klein bottle", [](int w, int* id) { return qoz_mesh_create_klein_bottle(w, id, 8, 6); },
         vyk::NODE_TYPE_MESH_PAR_SHAPE, 63, 96},
        {"parametric sphere",
         [](int w, int* id) { return qoz_mesh_create_parametric_sphere(w, id, 8, 6); },
         vyk::NODE_TYPE_MESH_PAR_SHAPE, 63, 96},
        {"subdivided sphere",
         [](int w, int* id) { return qoz_mesh_create_subdivided_sphere(w, id, 1); },
         vyk::NODE_TYPE_MESH_PAR_SHAPE, 240, 80},
        {"rock", [](int w, int* id) { return qoz_mesh_create_rock(w, id, 3, 2); },
         vyk::NODE_TYPE_MESH_PAR_SHAPE, 162, 320},
        {"L-system",
         [](int w, int* id) {
             return qoz_mesh_create_lsystem(w, id, 5, 1, "shape tube tz 1 shape connect");
         },
         vyk::NODE_TYPE_MESH_PAR_SHAPE, 10, 10},
    };
}

// ---- Creation ----

TEST_F(CapiMesh, CreatorsFileABuiltMeshOfTheirKindInTheWindow)
{
    // The two empty creators are added here and not in the shared table, because the table also
    // serves the missing-window test, where every row must fail. An empty mesh can be made without
    // a window.
    std::vector<Generated> cases = generator_creators(height_map->getid());
    cases.push_back({"empty", [](int w, int* id) { return QOZ_C_Mesh_Create(w, id, 1, 0, 0); },
                     vyk::NODE_TYPE_MESH, 0, 0});
    cases.push_back({"empty v2", [](int w, int* id) { return qoz_mesh_create_v2(w, id); },
                     vyk::NODE_TYPE_MESH, 0, 0});
    for (const Generated& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each row, since the meshes of earlier rows stay in the scene until the
        // test ends.
        const size_t before = meshes_listed();
        int id = NO_ID;
        ASSERT_EQ(c.create(0, &id), 1);
        ASSERT_NE(id, NO_ID);
        // Looking the mesh up by the returned id proves that the id is the one it is filed under
        // in the window, and the store lookup further down proves the same for the scene.
        vyk::Mesh* made = mesh(id);
        ASSERT_NE(made, nullptr) << "found in the current window";
        EXPECT_EQ(made->get_type(), c.type);
        EXPECT_EQ(made->get_num_vertices(nullptr), c.vertices);
        EXPECT_EQ(made->get_num_faces(nullptr), c.faces);
        EXPECT_EQ(meshes_listed(), before + 1);
        EXPECT_NE(store->get_mesh(id), nullptr);

        // The second mesh can't be reached by id, so only the count, now two above the start of
        // the row, shows that it was made.
        EXPECT_EQ(c.create(0, nullptr), 1) << "a null id pointer still creates";
        EXPECT_EQ(meshes_listed(), before + 2);
    }
}

// The arguments go to the generator in the order the export names them: slices, then stacks.
TEST_F(CapiMesh, SphereTakesSlicesBeforeStacks)
{
    // Slices and stacks differ on purpose, since equal numbers would hide a swap.
    int id = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create_Sphere(0, &id, 1, 8, 5), 1);
    auto* sphere = capi::node_as<vyk::MeshSphere>(0, id, vyk::NODE_TYPE_MESH_SPHERE);
    ASSERT_NE(sphere, nullptr);
    // The two getters carry this test. The vertex count is (5 + 1) * (8 + 1) = 54 and would be the
    // same with slices and stacks exchanged.
    EXPECT_EQ(sphere->get_slices(), 8);
    EXPECT_EQ(sphere->get_stacks(), 5);
    EXPECT_EQ(sphere->get_num_vertices(nullptr), 6u * 9u);
}

// The third argument of the older creator picks the layout: 1 for one array per attribute, 0 for
// interleaved vertices. The v2 creator has no such argument and takes the layout from the core.
TEST_F(CapiMesh, EmptyMeshTakesTheLayoutItIsGiven)
{
    int separate = NO_ID;
    int interleaved = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create(0, &separate, 1, 0, 0), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create(0, &interleaved, 0, 0, 0), 1);
    EXPECT_TRUE(mesh(separate)->get_vertex_alloc_params().use_separate_arrays);
    EXPECT_FALSE(mesh(interleaved)->get_vertex_alloc_params().use_separate_arrays);

    // Set to false just before the v2 creator runs, so its interleaved result can be traced to the
    // core's setting and not to an argument.
    core->set_mesh_vertex_alloc_params_use_separate_arrays(false);
    int v2 = NO_ID;
    ASSERT_EQ(qoz_mesh_create_v2(0, &v2), 1);
    EXPECT_FALSE(mesh(v2)->get_vertex_alloc_params().use_separate_arrays)
        << "the core's parameters";
}

// Unlike the generators, the empty creator answers 1 for a window id that does not exist. Its mesh
// is found in the scene's store but not through the window lookup.
TEST_F(CapiMesh, EmptyMeshForAMissingWindowLivesInTheSceneOnly)
{
    int id = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create(win->getid() + 1000, &id, 0, 0, 0), 1);
    ASSERT_NE(id, NO_ID);
    EXPECT_NE(store->get_mesh(id), nullptr);
    EXPECT_EQ(mesh(id), nullptr);
}

// A generator given an unknown window answers 0, leaves the caller's id as it was and files
// nothing. The count is compared with 0 and not with a snapshot, because nothing in this test may
// create a mesh.
TEST_F(CapiMesh, GeneratorsNeedTheirWindow)
{
    for (const Generated& c : generator_creators(height_map->getid())) {
        SCOPED_TRACE(c.name);
        int id = NO_ID;
        EXPECT_EQ(c.create(win->getid() + 1000, &id), 0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(meshes_listed(), 0u);
    }
}

// The ids that the log's build-failure messages name, in order.
std::vector<int> failed_builds(LogCapture& log)
{
    std::vector<int> logged;
    for (const std::string& line : log.lines()) {
        // The message is searched for within the line, so text in front of it does not matter; the
        // parse then starts at the place found.
        const size_t at = line.find("*** mesh (id=");
        int failed = 0;
        // sscanf returns 1 as soon as the number is read, whether or not the text after it
        // matches. The rest of the message is therefore checked by a search of its own.
        if (at != std::string::npos &&
            sscanf(line.c_str() + at, "*** mesh (id=%d): build failed", &failed) == 1 &&
            line.find("): build failed (probably due to a bad_alloc error: the number of "
                      "vertices or faces is too large)") != std::string::npos)
            logged.push_back(failed);
    }
    return logged;
}

// A plane of more vertices than a mesh holds: refused before its build with one line naming
// the creator, and the mesh is gone again instead of piling up with each retry.
TEST_F(CapiMesh, APlaneTooLargeToBuildAnswers0AndIsTakenOutAgain)
{
    LogCapture log;
    const size_t before = meshes_listed();
    // The scene and the window each keep a list of meshes, and a refused plane must be missing
    // from both.
    qoz::SceneData* window_store = win->get_scene_data();
    const size_t window_before = window_store->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH);
    int id = NO_ID;
    // Two attempts, so that a mesh left behind by each refusal would add up in the counts below.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(QOZ_C_Mesh_Create_Plane(0, &id, 1, 1, 0x7fffffff, 0x7fffffff, 0, 0, 0), 0);
    EXPECT_EQ(id, NO_ID);
    EXPECT_EQ(meshes_listed(), before);
    EXPECT_EQ(window_store->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), window_before);
    // 0x7fffffff segments give 2^31 vertices along an axis, and 2^31 * 2^31 = 2^62 =
    // 4611686018427387904. The exact number in the message shows that the product was worked out
    // in 64 bits, without wrapping to something that looks small enough.
    EXPECT_EQ(log.count("QOZ_C_Mesh_Create_Plane: 4611686018427387904 vertices, more than the "
                        "67108863 a mesh holds"),
              2u)
        << "one message per refused plane";
    EXPECT_TRUE(failed_builds(log).empty()) << "no build was tried";
}

// Counts too large to build, refused before the build with one line naming the creator, or
// parameters the build refuses, with the build's failure: either way no mesh stays.
TEST_F(CapiMesh, EveryGeneratorWhoseBuildFailsAnswers0AndLeavesNoMesh)
{
    // Read once, so the terrain case has a texture that exists and can fail only by its resolution
    // of 0.
    const int texture = height_map->getid();
    // The largest 32-bit signed int: adding one to it in that type would overflow, so these cases
    // also exercise how the counts are computed.
    const int huge = 0x7fffffff;
    struct Case {
        const char* name;
        std::function<int(int*)> create;
        // The start of the one line of a count refused before the build; null for a build that
        // fails.
        const char* refused;
    };
    // Two ways to fail. Some counts are worked out and refused beforehand: the box would need 6 *
    // 100,000 * 100,000 * 6 vertices, and an ico-sphere of level 20 has 20 * 4^20 faces. The
    // others pass that check and fail in the build. "octahedron" is among them because the
    // accepted name is spelled "octohedron".
    const Case cases[] = {
        {"box of 100,000 segments per axis",
         [](int* id) { return QOZ_C_Mesh_Create_Box(0, id, 1, 1, 1, 100000, 100000, 100000); },
         "QOZ_C_Mesh_Create_Box: "},
        {"cylinder too large",
         [=](int* id) { return QOZ_C_Mesh_Create_Cylinder(0, id, 1, 1, huge, huge); },
         "QOZ_C_Mesh_Create_Cylinder: "},
        {"disc too large", [=](int* id) { return QOZ_C_Mesh_Create_Disc(0, id, 10, 5, huge); },
         "QOZ_C_Mesh_Create_Disc: "},
        {"ellipse too large",
         [=](int* id) { return QOZ_C_Mesh_Create_Ellipse(0, id, 1, 1, huge, huge, 360); },
         "QOZ_C_Mesh_Create_Ellipse: "},
        {"gear without teeth", [](int* id) { return qoz_mesh_create_gear(0, id, 1, 4, 1, 0, 1); },
         nullptr},
        {"ico-sphere of level 20", [](int* id) { return qoz_mesh_create_icosphere(0, id, 1, 20); },
         "qoz_mesh_create_icosphere: "},
        {"sphere too large",
         [=](int* id) { return QOZ_C_Mesh_Create_Sphere(0, id, 1, huge, huge); },
         "QOZ_C_Mesh_Create_Sphere: "},
        {"torus of 0 slices", [](int* id) { return QOZ_C_Mesh_Create_Torus(0, id, 5, 2, 0); },
         nullptr},
        {"torus of -2 slices", [](int* id) { return QOZ_C_Mesh_Create_Torus(0, id, 5, 2, -2); },
         nullptr},
        {"torus knot of 0 steps",
         [](int* id) {
             return QOZ_C_Mesh_Create_PQTorus(0, id, 0, 16, 1.6f, 0.2f, 12, 6, 0.5f, 4, 64, 2, 5);
         },
         nullptr},
        {"terrain of resolution 0",
         [=](int* id) { return qoz_mesh_create_terrain(0, id, texture, 0, 1, 10, 0); }, nullptr},
        {"shape of an unknown name",
         [](int* id) { return qoz_mesh_create_platonic_solid(0, id, "octahedron"); }, nullptr},
        {"trefoil knot of 2 slices",
         [](int* id) { return qoz_mesh_create_trefoil_knot(0, id, 2, 8); }, nullptr},
        {"L-system of an unknown command",
         [](int* id) { return qoz_mesh_create_lsystem(0, id, 4, 8, "shape tube grow"); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the lines of one failure are not counted for the next.
        LogCapture log;
        const size_t before = meshes_listed();
        int id = NO_ID;
        EXPECT_EQ(c.create(&id), 0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(meshes_listed(), before);
        const std::vector<int> logged = failed_builds(log);
        // A refusal before the build logs its own line, starting with the creator's name, and must
        // not log a build failure as well. The remaining checks are for builds that did run.
        if (c.refused) {
            EXPECT_TRUE(logged.empty());
            EXPECT_TRUE(log.has_line_starting(c.refused));
            continue;
        }
        // The creator hands out no id when it fails, so the id in the log message is the only way
        // to ask for the mesh that was made and taken out again. ASSERT guards the logged[0]
        // below.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(store->get_node(logged[0]), nullptr);
    }
}

// "rock" through the solid's creator is the default rock, and so on for every name.
TEST_F(CapiMesh, PlatonicSolidTakesAnyShapeNameAsItIs)
{
    struct Case {
        const char* name;
        unsigned long vertices;
        unsigned long faces;
    };
    // The solids keep three vertices for each face, as in 4 * 3 = 12 for the tetrahedron and 36 *
    // 3 = 108 for the dodecahedron. The rock shares its vertices: 642 for 1280 faces.
    // "subdivided_sphere" has the same 1280 faces unshared, so 3840 vertices.
    const Case cases[] = {
        {"tetrahedron", 12, 4}, {"octohedron", 24, 8},     {"icosahedron", 60, 20},
        {"dodecahedron", 108, 36}, {"rock", 642, 1280},    {"sphere", 25, 32},
        {"trefoil_knot", 25, 32}, {"subdivided_sphere", 3840, 1280},
    };
    // The name goes through the solid's creator even where the shape has a creator of its own,
    // such as the rock, so the counts here are those of the shape's defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = NO_ID;
        ASSERT_EQ(qoz_mesh_create_platonic_solid(0, &id, c.name), 1);
        EXPECT_EQ(mesh(id)->get_num_vertices(nullptr), c.vertices);
        EXPECT_EQ(mesh(id)->get_num_faces(nullptr), c.faces);
    }
}

// Past 65,535 vertices the faces take 32-bit indices, and every one names a vertex there is.
TEST_F(CapiMesh, ASubdividedSphereOfSixLevelsKeepsEveryIndexInsideItsVertices)
{
    int id = NO_ID;
    ASSERT_EQ(qoz_mesh_create_subdivided_sphere(0, &id, 6), 1);
    vyk::Mesh* sphere = mesh(id);
    // Each level splits a face into four: 20 * 4^6 = 81,920 faces, with three vertices each
    // 245,760. A 16-bit index stops at 65,535.
    const unsigned long vertices = 245760;
    ASSERT_EQ(sphere->get_num_vertices(nullptr), vertices);
    ASSERT_EQ(sphere->get_num_faces(nullptr), vertices / 3);
    EXPECT_EQ(sphere->get_mesh_data()->get_face_index_width(), 32u);
    unsigned int highest = 0;
    // Every face is read through the export, and only the largest index is kept.
    for (unsigned long f = 0; f < vertices / 3; ++f) {
        unsigned int a = 0;
        unsigned int b = 0;
        unsigned int c = 0;
        ASSERT_EQ(qoz_mesh_get_face_indexes(id, f, &a, &b, &c), 1);
        highest = std::max({highest, a, b, c});
    }
    // Equality covers both directions: an index past the end would make the highest too large, and
    // indices cut to 16 bits could not get above 65,535.
    EXPECT_EQ(highest, vertices - 1);
}

// The creator copies the program: the script's string may be gone at the next build.
TEST_F(CapiMesh, AnLSystemRebuildsTheSameTreeAfterItsTextIsFreed)
{
    const std::string program = "shape tube call a rule a tz 1 rx 10 shape connect call a";
    // One more than the text's length, for the terminating zero that the copy below includes.
    auto text = std::make_unique<char[]>(program.size() + 1);
    std::copy(program.c_str(), program.c_str() + program.size() + 1, text.get());
    int id = NO_ID;
    ASSERT_EQ(qoz_mesh_create_lsystem(0, &id, 6, 5, text.get()), 1);
    // The text is overwritten before it is freed. A mesh that had kept the pointer could otherwise
    // still find the old program in the freed memory and pass by luck.
    std::fill(text.get(), text.get() + program.size(), 'x');
    text.reset();

    vyk::Mesh* tree = mesh(id);
    const unsigned long vertices = tree->get_num_vertices(nullptr);
    ASSERT_GT(vertices, 0u);
    // The positions of the first build are copied out, because the second build replaces the
    // mesh's own data.
    std::vector<vec4> before;
    for (unsigned long k = 0; k < vertices; ++k)
        before.push_back(position(id, k));
    // Marks the mesh as needing a build. Without it the build could answer 1 without running the
    // program again, and the comparison would read the first build's vertices.
    tree->update_build_state(true);
    ASSERT_EQ(qoz_mesh_build(id), 1);
    ASSERT_EQ(tree->get_num_vertices(nullptr), vertices);
    for (unsigned long k = 0; k < vertices; ++k)
        EXPECT_EQ(position(id, k), before[k]) << "vertex " << k;
}

// A white texture of height scale 5 lifts every vertex to 5.
TEST_F(CapiMesh, TerrainRisesFromTheTextureItNames)
{
    unsigned char* texels = height_map->get_pixmap_u8_ptr();
    ASSERT_NE(texels, nullptr);
    // 4 * 4 texels of 3 bytes are 48 bytes, all set to 255, the full height. The terrain reads the
    // texels when it is created, so they have to be filled first.
    std::fill(texels, texels + 4 * 4 * 3, 255);
    int terrain = NO_ID;
    ASSERT_EQ(qoz_mesh_create_terrain(0, &terrain, height_map->getid(), 2, 5, 10, 0), 1);
    // Resolution 2 gives 3 * 3 = 9 vertices, each at full height 1 times the scale 5.
    for (unsigned long k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(position(terrain, k).y, 5.0f) << "vertex " << k;
    // The last vertex is the far corner: the grid starts at 0 and runs to the size of 10 along x
    // and z, it is not centred.
    EXPECT_EQ(position(terrain, 8), vec4(10, 5, 10, 1));
}

// The texture is looked for before anything is made: a camera's id creates nothing.
TEST_F(CapiMesh, TerrainWithoutItsTextureCreatesNothing)
{
    // The camera supplies an id that exists but belongs to another kind of node. The loop below
    // pairs it with an id that belongs to nothing.
    int camera = NO_ID;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60, 1, 1, 100), 1);
    const size_t nodes_before = store->get_num_nodes(qoz::SCENE_NODE_TYPE_CAMERA);
    LogCapture log;
    for (int not_a_texture : {camera, height_map->getid() + 1000}) {
        int id = NO_ID;
        EXPECT_EQ(qoz_mesh_create_terrain(0, &id, not_a_texture, 2, 1, 10, 0), 0);
        EXPECT_EQ(id, NO_ID);
    }
    EXPECT_EQ(meshes_listed(), 0u);
    // The lookup with the camera's id must leave the camera itself in the scene.
    EXPECT_EQ(store->get_num_nodes(qoz::SCENE_NODE_TYPE_CAMERA), nodes_before);
    EXPECT_TRUE(failed_builds(log).empty()) << "nothing was built";
}

// ---- Resizing ----

TEST_F(CapiMesh, ResizesReachOnlyTheirGeneratorKind)
{
    int plane = NO_ID;
    int quad = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create_Plane(0, &plane, 2, 2, 1, 1, 0, 0, 0), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 2, 2), 1);

    // Each resize is first tried on the other kind, by id and by pointer, and must answer 0 before
    // the matching calls are checked.
    EXPECT_EQ(qoz_mesh_update_plane_size(quad, 4, 4), 0);
    EXPECT_EQ(QOZ_C_Mesh_Update_Quad_Size(plane, 4, 4), 0);
    EXPECT_EQ(QOZ_C_Mesh_Update_Quad_Size_ptr(mesh(plane), 4, 4), 0);

    float x = 0;
    float y = 0;
    ASSERT_EQ(qoz_mesh_update_plane_size(plane, 4, 6), 1);
    // The plane lies in x and z, so the third output goes into y here. A size of 4 by 6 puts
    // vertex 0 at half of each on the negative side: x = -2, z = -3.
    ASSERT_EQ(qoz_mesh_get_vertex_position(plane, 0, &x, nullptr, &y, nullptr), 1);
    EXPECT_FLOAT_EQ(x, -2);
    EXPECT_FLOAT_EQ(y, -3);

    ASSERT_EQ(QOZ_C_Mesh_Update_Quad_Size(quad, 4, 6), 1);
    // The quad stands in x and y. Its vertex 2 is the corner with both positive, so 4 by 6 gives
    // (2, 3), and 8 by 2 through the pointer form gives (4, 1).
    ASSERT_EQ(qoz_mesh_get_vertex_position(quad, 2, &x, &y, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, 3);
    ASSERT_EQ(QOZ_C_Mesh_Update_Quad_Size_ptr(mesh(quad), 8, 2), 1);
    ASSERT_EQ(qoz_mesh_get_vertex_position(quad, 2, &x, &y, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(x, 4);
    EXPECT_FLOAT_EQ(y, 1);
}

// A box of one segment per axis, (2, 4, 6) in size: each face has six vertices, face 2 those
// from 12 to 17.
TEST_F(CapiMesh, BoxResizesAndRetilesOneFaceInPlace)
{
    int box = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &box, 2, 4, 6, 1, 1, 1), 1);
    // The box is centred, so its first vertex is at half the size: (1, 2, 3) for (2, 4, 6), then
    // (2, 2, 2) after the resize.
    EXPECT_EQ(position(box, 0), vec4(1, 2, 3, 1));
    ASSERT_EQ(qoz_mesh_update_box_size(box, 4, 4, 4), 1);
    EXPECT_EQ(position(box, 0), vec4(2, 2, 2, 1));
    EXPECT_EQ(mesh(box)->get_num_vertices(nullptr), 36u);

    std::vector<float> before;
    for (unsigned long k = 0; k < 36; ++k)
        before.push_back(u(box, k));
    // Tiling multiplies the coordinates the face has now, it does not set them. The same call with
    // 3 is made twice, so u is 3 times and then 9 times the start value.
    for (float factor : {3.0f, 9.0f}) {
        SCOPED_TRACE(factor);
        ASSERT_EQ(qoz_mesh_update_box_face_uv_tiling(box, 2, 3, 1), 1);
        for (unsigned long k = 0; k < 36; ++k) {
            // Six vertices for each face, so face 2 begins at 2 * 6 = 12. All others must keep
            // their u.
            const bool on_face_2 = k >= 12 && k < 18;
            EXPECT_EQ(u(box, k), on_face_2 ? before[k] * factor : before[k]) << "vertex " << k;
        }
    }
    // If every u of the face were 0, multiplying would change nothing and the loop above would
    // pass without proving anything.
    EXPECT_NE(before[12] + before[13] + before[14], 0.0f) << "the face has u to multiply";
}

// Box functions on anything but a box, ribbon functions on anything but a ribbon, a face past
// the sixth and a window that does not exist: 0, and nothing changes.
TEST_F(CapiMesh, BoxAndRibbonFunctionsReachOnlyTheirKind)
{
    int sphere = NO_ID;
    int box = NO_ID;
    int ribbon = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create_Sphere(0, &sphere, 1, 8, 5), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &box, 2, 2, 2, 1, 1, 1), 1);
    ASSERT_EQ(qoz_mesh_create_ribbon(0, &ribbon, 2), 1);
    // Values from before the refused calls, compared at the end to show that a call answering 0
    // also changed nothing.
    const vec4 sphere_vertex = position(sphere, 1);
    const vec4 box_vertex = position(box, 0);
    const float box_u = u(box, 0);
    const int no_window = win->getid() + 1000;

    struct Case {
        const char* name;
        std::function<int()> call;
    };
    // The faces of a box are 0 to 5, so 6 is the first one refused. -1ul wraps to the largest
    // unsigned long and must be refused in the same way. The last two cases name a real ribbon, so
    // only the window can be the reason for the 0.
    const Case refused[] = {
        {"box size of a sphere", [&] { return qoz_mesh_update_box_size(sphere, 4, 4, 4); }},
        {"box tiling of a sphere",
         [&] { return qoz_mesh_update_box_face_uv_tiling(sphere, 0, 2, 2); }},
        {"box size of a ribbon", [&] { return qoz_mesh_update_box_size(ribbon, 4, 4, 4); }},
        {"tiling face 6", [&] { return qoz_mesh_update_box_face_uv_tiling(box, 6, 2, 2); }},
        {"tiling face -1", [&] { return qoz_mesh_update_box_face_uv_tiling(box, -1ul, 2, 2); }},
        {"ribbon point on a sphere",
         [&] { return qoz_mesh_ribbon_add_point(0, sphere, 1, 1, 1, 1); }},
        {"ribbon point on a box", [&] { return qoz_mesh_ribbon_add_point(0, box, 1, 1, 1, 1); }},
        {"ribbon cross vector on a sphere",
         [&] { return qoz_mesh_ribbon_set_cross_vector(0, sphere, 1, 0, 0); }},
        {"ribbon point in no window",
         [&] { return qoz_mesh_ribbon_add_point(no_window, ribbon, 1, 1, 1, 1); }},
        {"ribbon cross vector in no window",
         [&] { return qoz_mesh_ribbon_set_cross_vector(no_window, ribbon, 1, 0, 0); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);
    }
    EXPECT_EQ(position(sphere, 1), sphere_vertex);
    EXPECT_EQ(position(box, 0), box_vertex);
    EXPECT_EQ(u(box, 0), box_u);
    // A ribbon builds from two points on. This is its first accepted point, so if a refused call
    // had added one after all, there would be two and the build would succeed.
    ASSERT_EQ(qoz_mesh_ribbon_add_point(0, ribbon, 0, 0, 0, 1), 1);
    EXPECT_EQ(qoz_mesh_build(ribbon), 0) << "one point only: the refused ones were not added";
}

// Points and a cross vector take effect at the next build after a point was added.
TEST_F(CapiMesh, RibbonGrowsByItsPointsAndBuildsWhenAsked)
{
    int ribbon = NO_ID;
    ASSERT_EQ(qoz_mesh_create_ribbon(0, &ribbon, 2), 1);
    ASSERT_EQ(qoz_mesh_ribbon_add_point(0, ribbon, 0, 0, 0, 1), 1);
    // The window's own id works here just as 0 does for the current window.
    ASSERT_EQ(qoz_mesh_ribbon_add_point(win->getid(), ribbon, 10, 0, 0, 1), 1);
    EXPECT_EQ(mesh(ribbon)->get_num_vertices(nullptr), 0u) << "not built yet";
    ASSERT_EQ(qoz_mesh_build(ribbon), 1);
    // Two vertices for each point. With width 2 and a path along x they lie 1 to either side in z,
    // so vertex 0 is at z = -1 and vertex 3 at z = 1.
    EXPECT_EQ(mesh(ribbon)->get_num_vertices(nullptr), 4u);
    EXPECT_EQ(position(ribbon, 0), vec4(0, 0, -1, 1));
    EXPECT_EQ(position(ribbon, 3), vec4(10, 0, 1, 1));

    ASSERT_EQ(qoz_mesh_ribbon_set_cross_vector(0, ribbon, 0, 0, 1), 1);
    // Answers 1 although nothing is rebuilt: a new cross vector alone does not mark the ribbon as
    // changed, so the old positions stay.
    ASSERT_EQ(qoz_mesh_build(ribbon), 1);
    EXPECT_EQ(position(ribbon, 0), vec4(0, 0, -1, 1)) << "no point added since";
    ASSERT_EQ(qoz_mesh_ribbon_add_point(0, ribbon, 20, 0, 0, 1), 1);
    ASSERT_EQ(qoz_mesh_build(ribbon), 1);
    // The third point makes the build run, and it lays out all 3 * 2 = 6 vertices again. The
    // earlier points take the new cross vector too: (1, 0, 0) cross (0, 0, 1) lies along y, and
    // vertex 0 moves from z = -1 to y = 1.
    EXPECT_EQ(mesh(ribbon)->get_num_vertices(nullptr), 6u);
    EXPECT_EQ(position(ribbon, 0), vec4(0, 1, 0, 1)) << "the band now spans y";
}

// Pointers come back from scripts: only a live engine mesh of the kind is used.
TEST_F(CapiMesh, PointerFormsRefuseWhatIsNoLiveMeshOfTheirKind)
{
    int quad = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 2, 2), 1);
    // The scene's node for the quad is a live object, but it isn't the engine mesh itself, so the
    // pointer forms have to refuse it.
    qoz::SceneNode* scene_node = store->get_mesh(quad);
    ASSERT_NE(scene_node, nullptr);

    // After the kill the test only passes this pointer on and never reads through it.
    auto* killed = new vyk::MeshQuad;
    killed->kill(nullptr, nullptr);
    void* const refused[] = {nullptr, killed, scene_node};
    for (void* pointer : refused) {
        SCOPED_TRACE(pointer == scene_node ? "scene node" : pointer ? "killed" : "null");
        // One variable stands in for all the outputs of a call, so a single check at the end of
        // the loop shows that none of them was written.
        float x = 9;
        unsigned long index = 9;
        EXPECT_EQ(QOZ_C_Mesh_Update_Quad_Size_ptr(pointer, 1, 1), 0);
        EXPECT_EQ(qoz_mesh_build_ptr(pointer), 0);
        EXPECT_EQ(qoz_mesh_get_vertex_position_ptr(pointer, 0, &x, &x, &x, &x), 0);
        EXPECT_EQ(qoz_mesh_get_vertex_absolute_position_ptr(pointer, 0, &x, &x, &x), 0);
        EXPECT_EQ(qoz_mesh_user_geometry_add_vertex_ptr(pointer, &index, 0, 0, 0), 0);
        EXPECT_EQ(qoz_mesh_user_geometry_set_vertex_position_ptr(pointer, 0, 0, 0, 0), 0);
        EXPECT_EQ(qoz_mesh_user_geometry_set_vertex_color_ptr(pointer, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(qoz_mesh_user_geometry_set_vertex_normal_ptr(pointer, 0, 0, 0, 0), 0);
        EXPECT_EQ(qoz_mesh_user_geometry_set_vertex_uv0_ptr(pointer, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(qoz_mesh_user_geometry_add_face32_ptr(pointer, 0, 1, 2), 0);
        EXPECT_EQ(x, 9);
        EXPECT_EQ(index, 9u);
    }
    float x = 0;
    // The same getter with the live quad answers 1, which shows that the refusals above were due
    // to the pointers. Vertex 2 of a 2 by 2 quad is at x = 1.
    EXPECT_EQ(qoz_mesh_get_vertex_position_ptr(mesh(quad), 2, &x, nullptr, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(x, 1);
}

// ---- Allocation, vertices and faces ----

TEST_F(CapiMesh, AllocationFailuresAreLoggedWithTheMeshId)
{
    LogCapture log;
    int id = NO_ID;
    ASSERT_EQ(qoz_mesh_create_v2(0, &id), 1);
    // Vertices are allocated before faces. Zero vertices fail the first step, so the one face
    // asked for is never allocated either.
    EXPECT_EQ(qoz_mesh_alloc_mesh_data(id, 0, 1), 0);
    EXPECT_EQ(log.count("*** mesh (id=" + std::to_string(id) +
                        "): vertex memory allocation failed - # vertices=0"),
              1u);
    EXPECT_EQ(mesh(id)->get_num_faces(nullptr), 0u) << "no face data after the vertices failed";
    EXPECT_EQ(qoz_mesh_alloc_mesh_data(id + 1000, 3, 1), 0);
}

TEST_F(CapiMesh, VertexAttributesGoInAndComeBackOut)
{
    // Every case below works on this one mesh of three vertices, in the order of the table.
    const int id = allocated(3, 1);
    using Set = std::function<int()>;
    using Get = std::function<int(float*, float*, float*, float*)>;
    struct Case {
        const char* name;
        Set set;
        Get get;
        vec4 expected;
    };
    // The case for all colours reads vertex 2, which the single-colour case before it did not set.
    // The normal has no fourth output, so its expected w is the 9 the test puts there. The numbers
    // are exact in binary floating point, which lets the checks compare without a tolerance.
    const Case cases[] = {
        {"position", [&] { return qoz_mesh_set_vertex_position(id, 1, 1, 2, 3, 1); },
         [&](float* x, float* y, float* z, float* w) {
             return qoz_mesh_get_vertex_position(id, 1, x, y, z, w);
         },
         vec4(1, 2, 3, 1)},
        {"colour", [&] { return qoz_mesh_set_vertex_color(id, 1, 0.25f, 0.5f, 0.75f, 1); },
         [&](float* r, float* g, float* b, float* a) {
             return qoz_mesh_get_vertex_color(id, 1, r, g, b, a);
         },
         vec4(0.25f, 0.5f, 0.75f, 1)},
        {"all colours", [&] { return qoz_mesh_set_vertices_color(id, 0, 1, 0, 0.5f); },
         [&](float* r, float* g, float* b, float* a) {
             return qoz_mesh_get_vertex_color(id, 2, r, g, b, a);
         },
         vec4(0, 1, 0, 0.5f)},
        {"normal, three components", [&] { return qoz_mesh_set_vertex_normal(id, 2, 0, 0, 1); },
         [&](float* x, float* y, float* z, float*) {
             return qoz_mesh_get_vertex_normal(id, 2, x, y, z);
         },
         vec4(0, 0, 1, 9)},
        {"texture coordinate 0",
         [&] { return qoz_mesh_set_vertex_uv(id, 0, 0, 0.5f, 0.25f, 0, 1); },
         [&](float* x, float* y, float* z, float* w) {
             return qoz_mesh_get_vertex_uv(id, 0, 0, x, y, z, w);
         },
         vec4(0.5f, 0.25f, 0, 1)},
        {"texture coordinate 1",
         [&] { return qoz_mesh_set_vertex_uv(id, 2, 1, 0.75f, 0.125f, 0.5f, 1); },
         [&](float* x, float* y, float* z, float* w) {
             return qoz_mesh_get_vertex_uv(id, 2, 1, x, y, z, w);
         },
         vec4(0.75f, 0.125f, 0.5f, 1)},
        {"tangent", [&] { return qoz_mesh_set_vertex_tangent(id, 1, 1, 0, 0, -1); },
         [&](float* x, float* y, float* z, float* w) {
             return qoz_mesh_get_vertex_tangent(id, 1, x, y, z, w);
         },
         vec4(1, 0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.set(), 1);
        float v[4] = {9, 9, 9, 9};
        ASSERT_EQ(c.get(&v[0], &v[1], &v[2], &v[3]), 1);
        EXPECT_EQ(v[0], c.expected.x);
        EXPECT_EQ(v[1], c.expected.y);
        EXPECT_EQ(v[2], c.expected.z);
        EXPECT_EQ(v[3], c.expected.w);
        // Each output can be left out on its own; the one that is given still gets its own
        // component and not the first one.
        float only_y = 9;
        EXPECT_EQ(c.get(nullptr, &only_y, nullptr, nullptr), 1) << "null outputs are skipped";
        EXPECT_EQ(only_y, c.expected.y);
    }
}

// With three vertices the valid indexes are 0 to 2, so 3 is the first one past the end. The
// getters share one array of 9s, which must come through all of them untouched.
TEST_F(CapiMesh, IndexesPastTheVerticesAnswer0AndWriteNothing)
{
    const int id = allocated(3, 1);
    float v[4] = {9, 9, 9, 9};
    EXPECT_EQ(qoz_mesh_get_vertex_position(id, 3, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(qoz_mesh_get_vertex_color(id, 3, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(qoz_mesh_get_vertex_normal(id, 3, &v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(qoz_mesh_get_vertex_uv(id, 3, 0, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(qoz_mesh_get_vertex_absolute_position(id, 3, &v[0], &v[1], &v[2]), 0);
    // The vertex index comes after the attribute array here, so it is array 0 that exists and
    // vertex 3 that doesn't.
    EXPECT_EQ(qoz_mesh_get_vertex_attrib_element(id, 0, 3, &v[0], &v[1], &v[2], &v[3]), 0);
    for (float value : v)
        EXPECT_EQ(value, 9);
    EXPECT_EQ(qoz_mesh_set_vertex_position(id, 3, 0, 0, 0, 1), 0);
    EXPECT_EQ(qoz_mesh_set_vertex_color(id, 3, 0, 0, 0, 1), 0);
}

// The GPU would read past the vertex buffer.
TEST_F(CapiMesh, AFaceIndexAtTheVertexCountIsRefused)
{
    const int id = allocated(3, 1);
    ASSERT_EQ(qoz_mesh_set_face_indexes(id, 0, 0, 1, 2), 1);
    // Vertex 3 is tried in the last place and then in the first, as each of the three indices has
    // to be checked.
    EXPECT_EQ(qoz_mesh_set_face_indexes(id, 0, 0, 1, 3), 0);
    EXPECT_EQ(qoz_mesh_set_face_indexes(id, 0, 3, 1, 2), 0);
    EXPECT_EQ(qoz_mesh_set_face_indexes(id, 1, 0, 1, 2), 0) << "past the faces";
    unsigned int a = 9;
    unsigned int c = 9;
    // Had either refused call written its face, a or c would now read 3.
    ASSERT_EQ(qoz_mesh_get_face_indexes(id, 0, &a, nullptr, &c), 1);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(c, 2u) << "the refused faces left the face as it was";
}

TEST_F(CapiMesh, BuildAnswersWhatTheBuildReports)
{
    // Its data was allocated directly and it has no user geometry waiting, so a build has nothing
    // to do and answers 1.
    const int filled = allocated(3, 1);
    EXPECT_EQ(qoz_mesh_build(filled), 1) << "nothing more to build";
    EXPECT_EQ(qoz_mesh_build_ptr(mesh(filled)), 1);

    int vertices_only = NO_ID;
    ASSERT_EQ(qoz_mesh_create_v2(0, &vertices_only), 1);
    // User geometry with a vertex but no face can't be built, so the answer is 0.
    ASSERT_EQ(qoz_mesh_user_geometry_add_vertex(vertices_only, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(qoz_mesh_build(vertices_only), 0);
    EXPECT_EQ(qoz_mesh_build(filled + 1000), 0);

    // The object is added to the window so that its id can be found there; the 0 then comes from
    // its kind and not from an unknown id. It leaves the window again before it is killed.
    auto* object = new vyk::Object;
    ASSERT_TRUE(win->add_VYK_node(object));
    EXPECT_EQ(qoz_mesh_build(object->getid()), 0) << "an object is no mesh";
    EXPECT_EQ(qoz_mesh_build_ptr(object), 0);
    win->remove_VYK_node(object);
    object->kill(nullptr, nullptr);
}

// ---- Whole-array copies ----

TEST_F(CapiMesh, CopyingVerticesIntoASmallerMeshAnswers0AndLeavesItAlone)
{
    const int src = allocated(4, 2);
    const int small = allocated(3, 1);
    const int same = allocated(4, 2);
    // The x of each vertex is its index, so the 3 read from vertex 3 further down must have come
    // from the source.
    for (unsigned long k = 0; k < 4; ++k)
        ASSERT_EQ(qoz_mesh_set_vertex_position(src, k, float(k), 1, 2, 1), 1);
    ASSERT_EQ(qoz_mesh_set_vertex_position(small, 0, 7, 7, 7, 1), 1);

    // The last argument tells whether the destination may be reallocated. With false, four
    // vertices do not fit into three, and the copy is refused as a whole and not cut short.
    EXPECT_EQ(qoz_mesh_copy_vertex_data(src, small, false), 0);
    float x = 0;
    ASSERT_EQ(qoz_mesh_get_vertex_position(small, 0, &x, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(mesh(small)->get_num_vertices(nullptr), 3u);

    EXPECT_EQ(qoz_mesh_copy_vertex_data(src, same, false), 1);
    ASSERT_EQ(qoz_mesh_get_vertex_position(same, 3, &x, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(x, 3);

    // With true the same pair succeeds, and the smaller mesh grows from three to four vertices.
    EXPECT_EQ(qoz_mesh_copy_vertex_data(src, small, true), 1) << "reallocated to fit";
    EXPECT_EQ(mesh(small)->get_num_vertices(nullptr), 4u);
    EXPECT_EQ(qoz_mesh_copy_vertex_data(src, src + 1000, false), 0);
}

TEST_F(CapiMesh, CopyingVerticesIntoAnotherLayoutAnswers0AndLeavesItAlone)
{
    int src = NO_ID;
    int dst = NO_ID;
    // Both meshes get the same vertex and face counts, so the layout, separate arrays against
    // interleaved, is the only reason left for a refusal.
    ASSERT_EQ(QOZ_C_Mesh_Create(0, &src, 1, 0, 0), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create(0, &dst, 0, 0, 0), 1);
    ASSERT_EQ(qoz_mesh_alloc_mesh_data(src, 3, 1), 1);
    ASSERT_EQ(qoz_mesh_alloc_mesh_data(dst, 3, 1), 1);
    ASSERT_EQ(qoz_mesh_set_vertex_position(dst, 0, 7, 7, 7, 1), 1);
    // Separate arrays and interleaved vertices differ in how many arrays they use, so the count
    // shows whether the refused copy touched the destination's structure.
    const unsigned long arrays = mesh(dst)->get_mesh_data()->get_num_vertex_attrib_arrays();

    EXPECT_EQ(qoz_mesh_copy_vertex_data(src, dst, false), 0);
    float x = 0;
    ASSERT_EQ(qoz_mesh_get_vertex_position(dst, 0, &x, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(mesh(dst)->get_mesh_data()->get_num_vertex_attrib_arrays(), arrays);
}

TEST_F(CapiMesh, FacesCopyBetweenMeshesOfTheSameFaceCount)
{
    const int src = allocated(3, 1);
    const int dst = allocated(3, 1);
    // Written in reverse order, so the first index is 2 and the value read back from the
    // destination can be told from a plain 0, 1, 2 face.
    ASSERT_EQ(qoz_mesh_set_face_indexes(src, 0, 2, 1, 0), 1);
    EXPECT_EQ(qoz_mesh_copy_face_data(src, dst, false), 1);
    unsigned int a = 9;
    ASSERT_EQ(qoz_mesh_get_face_indexes(dst, 0, &a, nullptr, nullptr), 1);
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(qoz_mesh_copy_face_data(src, dst + 1000, false), 0);
}

// ---- User geometry ----

TEST_F(CapiMesh, UserGeometryTriangleBuildsIntoTheMesh)
{
    int id = NO_ID;
    ASSERT_EQ(qoz_mesh_create_v2(0, &id), 1);
    // Starts at 99 because the first vertex gets index 0, which would look the same as an output
    // nobody wrote.
    unsigned long index = 99;
    ASSERT_EQ(qoz_mesh_user_geometry_add_vertex(id, &index, -1, -1, 0), 1);
    EXPECT_EQ(index, 0u);
    ASSERT_EQ(qoz_mesh_user_geometry_add_vertex(id, nullptr, 1, -1, 0), 1)
        << "a null index pointer still adds";
    ASSERT_EQ(qoz_mesh_user_geometry_add_vertex_ptr(mesh(id), &index, 0, 1, 0), 1);
    // Index 2 also proves that the call with the null index pointer really added vertex 1.
    EXPECT_EQ(index, 2u);
    // Three vertices have been added, so index 3 is the first one refused.
    EXPECT_EQ(qoz_mesh_user_geometry_set_vertex_color(id, 3, 1, 0, 0, 1), 0);
    ASSERT_EQ(qoz_mesh_user_geometry_set_vertex_color(id, 0, 1, 0, 0, 1), 1);
    ASSERT_EQ(qoz_mesh_user_geometry_set_vertex_color_ptr(mesh(id), 1, 0, 1, 0, 1), 1);
    ASSERT_EQ(qoz_mesh_user_geometry_set_vertex_normal(id, 0, 0, 0, 1), 1);
    ASSERT_EQ(qoz_mesh_user_geometry_set_vertex_uv0(id, 2, 0.5f, 1, 0, 1), 1);
    // Moves vertex 2 from (0, 1, 0), where it was added, to (0, 2, 0). The position read after the
    // build must be the later one.
    ASSERT_EQ(qoz_mesh_user_geometry_set_vertex_position(id, 2, 0, 2, 0), 1);
    ASSERT_EQ(qoz_mesh_user_geometry_add_face32(id, 0, 1, 2), 1);

    // Until here the vertices are only user geometry. The build turns them into the mesh's vertex
    // and face data, which the getters below read.
    ASSERT_EQ(qoz_mesh_build(id), 1);
    EXPECT_EQ(mesh(id)->get_num_vertices(nullptr), 3u);
    EXPECT_EQ(mesh(id)->get_num_faces(nullptr), 1u);
    float v[4] = {};
    ASSERT_EQ(qoz_mesh_get_vertex_position(id, 2, &v[0], &v[1], &v[2], &v[3]), 1);
    // User geometry positions have three components; the build supplies the w of 1.
    EXPECT_EQ(vec4(v[0], v[1], v[2], v[3]), vec4(0, 2, 0, 1));
    ASSERT_EQ(qoz_mesh_get_vertex_color(id, 1, &v[0], &v[1], &v[2], &v[3]), 1);
    EXPECT_EQ(vec4(v[0], v[1], v[2], v[3]), vec4(0, 1, 0, 1));
    ASSERT_EQ(qoz_mesh_get_vertex_uv(id, 2, 0, &v[0], &v[1], &v[2], &v[3]), 1);
    EXPECT_EQ(vec4(v[0], v[1], v[2], v[3]), vec4(0.5f, 1, 0, 1));
}

TEST_F(CapiMesh, UserGeometryFaceNamingAMissingVertexFailsTheBuild)
{
    int id = NO_ID;
    ASSERT_EQ(qoz_mesh_create_v2(0, &id), 1);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(qoz_mesh_user_geometry_add_vertex(id, nullptr, float(k), 0, 0), 1);
    // Adding a user face does not check its indices, unlike setting the face of an allocated mesh.
    // Index 3 is accepted with only vertices 0 to 2 there, and it is the build that refuses it and
    // leaves the mesh without vertices.
    ASSERT_EQ(qoz_mesh_user_geometry_add_face32_ptr(mesh(id), 0, 1, 3), 1);
    EXPECT_EQ(qoz_mesh_build(id), 0);
    EXPECT_EQ(mesh(id)->get_num_vertices(nullptr), 0u);
}

}  // namespace

}  // namespace capi_mesh_test
