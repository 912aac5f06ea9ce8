// The mesh module's creators and shape edits on a headless window: each creator builds what its
// script-API creator builds from the same values, gives an int id or 0, the kept creators warn
// at every call, the resizes reach the meshes, and the allocation settings reach the core.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/vec4.h"
#include "core/gpu/pixel_format.h"
#include "core/gpu/texture.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_sphere.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "plugins/python27/py_lib_mesh.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_mesh_test {

using py_outcome::outcome_of;

class PyLibMeshTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        height_map = new vyk::Texture;
        ASSERT_TRUE(height_map->create_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8, true));
        ASSERT_TRUE(window->add_VYK_node(height_map));
        ASSERT_TRUE(python_test::run("import kq_mesh\n"
                                     "height_map = " + std::to_string(height_map->getid())));
    }
    void TearDown() override
    {
        if (window && height_map)
            window->remove_VYK_node(height_map);
        if (height_map)
            height_map->release(nullptr, nullptr);
        py_outcome::PyModuleGLTest::TearDown();
    }

    static vyk::Mesh* mesh(int id)
    {
        return qoz::capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH);
    }

    // The int the global `name` holds.
    static int global_int(const char* name) { return std::stoi(python_test::global_repr(name)); }

    vyk::Texture* height_map = nullptr;
};

// Two meshes hold the same vertices at the same positions.
void expect_same_vertices(vyk::Mesh* a, vyk::Mesh* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const uint64_t vertices = b->get_num_vertices(nullptr);
    ASSERT_EQ(a->get_num_vertices(nullptr), vertices);
    EXPECT_EQ(a->get_num_faces(nullptr), b->get_num_faces(nullptr));
    for (unsigned long k = 0; k < vertices; ++k)
        ASSERT_EQ(a->get_vertex_position(k), b->get_vertex_position(k)) << "vertex " << k;
}

size_t lines_with(LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.lines())
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

TEST_F(PyLibMeshTest, MethodsComeInTheTableOrder)
{
    const std::vector<std::string> names = {
        "create_v2", "create_box", "create_cylinder", "create_disc", "create_ellipse",
        "create_gear", "create_icosphere", "create_klein_bottle", "create_lsystem",
        "create_parametric_sphere", "create_plane", "create_plane_v3", "create_platonic_solid",
        "create_pqtorus", "create_quad", "create_rock", "create_sphere",
        "create_subdivided_sphere", "create_terrain", "create_torus", "create_trefoil_knot",
        "create_triangle", "resize_box", "resize_plane", "resize_quad", "ribbon_create",
        "ribbon_add_point", "ribbon_set_cross_vector", "set_vertex_alloc_params",
        "set_vertex_alloc_params_v2", "update_box_face_uv_tiling", "create", "create_plane_v2",
        "create_sphere_v2", "create_torus_v2", "create_disc_v2", "create_pqtorus_v2",
        "create_terrain_v2", "create_cylinder_v2", "create_ellipse_v2", "update_plane_size",
        "update_quad_size", "update_box_size", "set_vertex_alloc_params_separate_vertex_arrays"};
    std::vector<std::string> rows;
    std::string list = "[";
    for (const PyMethodDef* row = qoz::PyLibQozMesh::ROWS; row->ml_name; ++row) {
        rows.push_back(row->ml_name);
        EXPECT_EQ(row->ml_flags, METH_VARARGS) << row->ml_name;
        EXPECT_STREQ(row->ml_doc, "") << row->ml_name;
    }
    EXPECT_EQ(rows, names);
    for (const std::string& name : names)
        list += "'" + name + "', ";
    EXPECT_EQ(outcome_of("[name for name, value in vars(kq_mesh).items() "
                         "if type(value) is type(len)] == " + list + "]"),
              "True");
}

// Each creator, called from Python, builds the mesh its script-API creator builds from the
// values in the order the script gives them.
TEST_F(PyLibMeshTest, CreatorsBuildWhatTheirScriptApiCreatorsBuild)
{
    const int map = height_map->getid();
    struct Case {
        std::string call;
        std::function<int(int*)> create;
    };
    const Case cases[] = {
        {"kq_mesh.create_box(2, 4, 6, 1, 2, 3)",
         [](int* id) { return QOZ_C_Mesh_Create_Box(0, id, 2, 4, 6, 1, 2, 3); }},
        {"kq_mesh.create_cylinder(2, 4, 3, 5)",
         [](int* id) { return QOZ_C_Mesh_Create_Cylinder(0, id, 2, 4, 3, 5); }},
        // The thickness is passed on as the float it is.
        {"kq_mesh.create_disc(2.0, 0.5, 16)",
         [](int* id) { return QOZ_C_Mesh_Create_Disc(0, id, 2.0f, 0.5f, 16); }},
        {"kq_mesh.create_ellipse(4, 2, 6, 3, 180)",
         [](int* id) { return QOZ_C_Mesh_Create_Ellipse(0, id, 4, 2, 6, 3, 180); }},
        {"kq_mesh.create_gear(1, 4, 0.7, 20, 1)",
         [](int* id) { return qoz_mesh_create_gear(0, id, 1, 4, 0.7f, 20, 1); }},
        {"kq_mesh.create_icosphere(4, 1)",
         [](int* id) { return qoz_mesh_create_icosphere(0, id, 4, 1); }},
        {"kq_mesh.create_klein_bottle(8, 6)",
         [](int* id) { return qoz_mesh_create_klein_bottle(0, id, 8, 6); }},
        {"kq_mesh.create_lsystem(5, 3, 'shape tube call a rule a tz 1 shape connect call a')",
         [](int* id) {
             return qoz_mesh_create_lsystem(0, id, 5, 3,
                                            "shape tube call a rule a tz 1 shape connect call a");
         }},
        {"kq_mesh.create_parametric_sphere(8, 6)",
         [](int* id) { return qoz_mesh_create_parametric_sphere(0, id, 8, 6); }},
        // Unrotated: the three angles are 0.
        {"kq_mesh.create_plane(4, 2, 3, 5)",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 4, 2, 3, 5, 0, 0, 0); }},
        {"kq_mesh.create_plane_v3(4, 2, 3, 5, 90, 30, 10)",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 4, 2, 3, 5, 90, 30, 10); }},
        {"kq_mesh.create_platonic_solid('cube')",
         [](int* id) { return qoz_mesh_create_platonic_solid(0, id, "cube"); }},
        {"kq_mesh.create_pqtorus(32, 8, 1.6, 0.2, 12, 6, 0.5, 4, 64, 2, 5)",
         [](int* id) {
             return QOZ_C_Mesh_Create_PQTorus(0, id, 32, 8, 1.6f, 0.2f, 12, 6, 0.5f, 4, 64, 2, 5);
         }},
        {"kq_mesh.create_quad(3, 7)",
         [](int* id) { return QOZ_C_Mesh_Create_Quad(0, id, 3, 7); }},
        {"kq_mesh.create_rock(3, 2)", [](int* id) { return qoz_mesh_create_rock(0, id, 3, 2); }},
        // Stacks come before slices in the script.
        {"kq_mesh.create_sphere(1, 5, 8)",
         [](int* id) { return QOZ_C_Mesh_Create_Sphere(0, id, 1, 8, 5); }},
        {"kq_mesh.create_subdivided_sphere(2)",
         [](int* id) { return qoz_mesh_create_subdivided_sphere(0, id, 2); }},
        {"kq_mesh.create_terrain(height_map, 3, 1, 10, 0)",
         [map](int* id) { return qoz_mesh_create_terrain(0, id, map, 3, 1, 10, 0); }},
        {"kq_mesh.create_torus(5, 2, 12)",
         [](int* id) { return QOZ_C_Mesh_Create_Torus(0, id, 5, 2, 12); }},
        {"kq_mesh.create_trefoil_knot(8, 6)",
         [](int* id) { return qoz_mesh_create_trefoil_knot(0, id, 8, 6); }},
        {"kq_mesh.create_triangle()",
         [](int* id) { return QOZ_C_Mesh_Create_Triangle(0, id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(python_test::run("made = " + c.call));
        EXPECT_EQ(outcome_of("type(made) is int and made > 0"), "True");
        int created = 0;
        ASSERT_EQ(c.create(&created), 1);
        ASSERT_GT(mesh(created)->get_num_vertices(nullptr), 0u);
        expect_same_vertices(mesh(global_int("made")), mesh(created));
    }
}

TEST_F(PyLibMeshTest, SphereStacksAndSlicesReachTheirOwnParameters)
{
    ASSERT_TRUE(python_test::run("sphere = kq_mesh.create_sphere(1, 5, 8)"));
    auto* sphere = qoz::capi::node_as<vyk::MeshSphere>(0, global_int("sphere"),
                                                       vyk::NODE_TYPE_MESH_SPHERE);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->get_stacks(), 5);
    EXPECT_EQ(sphere->get_slices(), 8);
}

TEST_F(PyLibMeshTest, PlaneWithoutAnglesIsTheThirdFormAtZeroAngles)
{
    ASSERT_TRUE(python_test::run("plain = kq_mesh.create_plane(4, 2, 3, 5)\n"
                                 "zero = kq_mesh.create_plane_v3(4, 2, 3, 5, 0, 0, 0)\n"
                                 "turned = kq_mesh.create_plane_v3(4, 2, 3, 5, 90, 0, 0)"));
    expect_same_vertices(mesh(global_int("plain")), mesh(global_int("zero")));
    vyk::Mesh* plain = mesh(global_int("plain"));
    vyk::Mesh* turned = mesh(global_int("turned"));
    ASSERT_NE(turned, nullptr);
    ASSERT_EQ(turned->get_num_vertices(nullptr), plain->get_num_vertices(nullptr));
    EXPECT_FALSE(turned->get_vertex_position(0) == plain->get_vertex_position(0))
        << "the angles turn it";
}

TEST_F(PyLibMeshTest, FailedCreationsGiveZeroAndBadArgumentsMakeNothing)
{
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_mesh.create_terrain(0, 2, 1, 10, 0)", "0"},
        {"kq_mesh.create_platonic_solid('octahedron')", "0"},
        {"kq_mesh.create_torus(5, 2, 0)", "0"},
        {"kq_mesh.create_triangle(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"kq_mesh.create_v2(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"kq_mesh.create_platonic_solid(b'cube')", "TypeError: argument 1 must be str, not bytes"},
        {"kq_mesh.create_quad(1)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"kq_mesh.create_box(1, 1, 1, 1, 1, 'x')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_mesh.create_sphere(1, 2**40, 8)",
         "OverflowError: signed integer is greater than maximum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        int made = 0;
        ASSERT_EQ(QOZ_C_Mesh_Create_Triangle(0, &made), 1);
        EXPECT_EQ(outcome_of(c.call), c.outcome);
        int next = 0;
        ASSERT_EQ(QOZ_C_Mesh_Create_Triangle(0, &next), 1);
        // Nothing of the call's own was left in the window between the two triangles.
        for (int id = made + 1; id < next; ++id)
            EXPECT_EQ(mesh(id), nullptr) << "id " << id;
    }
    // A float for an int is truncated: 4.9 slices build the 4-slice cylinder.
    ASSERT_TRUE(python_test::run("made = kq_mesh.create_cylinder(2, 4, 3.7, 4.9)"));
    int created = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Cylinder(0, &created, 2, 4, 3, 4), 1);
    expect_same_vertices(mesh(global_int("made")), mesh(created));
}

// Each kept creator warns at every call, also when its arguments are refused, reads the
// allocation settings after its successor's arguments and ignores them.
TEST_F(PyLibMeshTest, DeprecatedCreatorsWarnAtEveryCallAndBuildAsTheirSuccessor)
{
    struct Case {
        const char* name;
        const char* successor;
        const char* arguments;
        const char* named_successor;  // what the warning names
    };
    const Case cases[] = {
        {"create_plane_v2", "create_plane", "4, 2, 3, 5", "create_plane"},
        {"create_sphere_v2", "create_sphere", "1.0, 10, 10", "create_sphere"},
        {"create_torus_v2", "create_torus", "5, 2, 12", "create_torus"},
        {"create_disc_v2", "create_disc", "2.0, 0.5, 16", "create_disc"},
        {"create_pqtorus_v2", "create_pqtorus", "32, 8, 1.6, 0.2, 12, 6, 0.5, 4, 64, 2, 5",
         "create_torus"},
        {"create_terrain_v2", "create_terrain", "height_map, 3, 1, 10, 0", "create_terrain"},
        {"create_cylinder_v2", "create_cylinder", "2, 4, 3, 5", "create_cylinder"},
        {"create_ellipse_v2", "create_ellipse", "4, 2, 6, 3, 180", "create_ellipse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string warning = std::string("kq_mesh.") + c.name +
                                    "() is DEPRECATED - use kq_mesh.set_vertex_alloc_params() + "
                                    "kq_mesh." + c.named_successor + "().";
        const std::string old_call = std::string("kq_mesh.") + c.name + "(" + c.arguments;
        LogCapture log;
        ASSERT_TRUE(python_test::run("a = " + old_call + ", 1, 4, 0)\n" +
                                     "b = " + old_call + ", 0, 16, 3)\n" +
                                     "plain = kq_mesh." + c.successor + "(" + c.arguments +
                                     ")"));
        EXPECT_EQ(outcome_of("type(a) is int and a > 0 and b > 0 and a != b"), "True");
        expect_same_vertices(mesh(global_int("a")), mesh(global_int("plain")));
        expect_same_vertices(mesh(global_int("b")), mesh(global_int("plain")));
        EXPECT_EQ(lines_with(log, warning), 2u);

        // Parsed, though ignored: a bad setting fails the call after the warning.
        EXPECT_EQ(outcome_of(old_call + ", 1, 'x', 0)"),
                  "TypeError: 'str' object cannot be interpreted as an integer");
        EXPECT_EQ(outcome_of(old_call + ")").rfind("TypeError: function takes exactly", 0), 0u);
        EXPECT_EQ(lines_with(log, warning), 4u);
        EXPECT_EQ(lines_with(log, "DEPRECATED"), 4u) << "its own warning only";
    }
}

TEST_F(PyLibMeshTest, PlaneV2WarnsEvenWhenItsArgumentsAreRefused)
{
    LogCapture log;
    int before = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Triangle(0, &before), 1);
    EXPECT_EQ(outcome_of("kq_mesh.create_plane_v2('wide', 2, 3, 5, 1, 4, 0)"),
              "TypeError: must be real number, not str");
    EXPECT_EQ(outcome_of("kq_mesh.create_plane_v2()"),
              "TypeError: function takes exactly 7 arguments (0 given)");
    EXPECT_EQ(lines_with(log, "kq_mesh.create_plane_v2() is DEPRECATED - use "
                              "kq_mesh.set_vertex_alloc_params() + kq_mesh.create_plane()."),
              2u);
    int after = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Triangle(0, &after), 1);
    for (int id = before + 1; id < after; ++id)
        EXPECT_EQ(mesh(id), nullptr) << "no plane was made";
}

TEST_F(PyLibMeshTest, ResizesReachTheirShapesAndResizePlaneGivesItsIdBack)
{
    ASSERT_TRUE(python_test::run("plane = kq_mesh.create_plane(4, 2, 3, 5)\n"
                                 "quad = kq_mesh.create_quad(4, 2)\n"
                                 "box = kq_mesh.create_box(2, 2, 2, 1, 1, 1)\n"));
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_mesh.resize_plane(7, 2, 3)", "7"},
        {"kq_mesh.update_plane_size(7, 2.0, 3.0)", "7"},
        {"kq_mesh.resize_plane(plane, 8, 6) == plane", "True"},
        {"kq_mesh.resize_quad(quad, 8, 6)", "None"},
        {"kq_mesh.resize_box(box, 4, 6, 8)", "None"},
        {"kq_mesh.update_quad_size(999999, 1, 1)", "None"},
        {"kq_mesh.update_box_size(999999, 1, 1, 1)", "None"},
        {"kq_mesh.resize_plane(7, 2)", "TypeError: function takes exactly 3 arguments (2 given)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;

    int plane = 0;
    int quad = 0;
    int box = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Plane(0, &plane, 8, 6, 3, 5, 0, 0, 0), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 8, 6), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &box, 4, 6, 8, 1, 1, 1), 1);
    expect_same_vertices(mesh(global_int("plane")), mesh(plane));
    expect_same_vertices(mesh(global_int("quad")), mesh(quad));
    expect_same_vertices(mesh(global_int("box")), mesh(box));

    // And back through the second names.
    ASSERT_TRUE(python_test::run("kq_mesh.update_plane_size(plane, 4, 2)\n"
                                 "kq_mesh.update_quad_size(quad, 4, 2)\n"
                                 "kq_mesh.update_box_size(box, 2, 2, 2)"));
    ASSERT_EQ(QOZ_C_Mesh_Create_Plane(0, &plane, 4, 2, 3, 5, 0, 0, 0), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 4, 2), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &box, 2, 2, 2, 1, 1, 1), 1);
    expect_same_vertices(mesh(global_int("plane")), mesh(plane));
    expect_same_vertices(mesh(global_int("quad")), mesh(quad));
    expect_same_vertices(mesh(global_int("box")), mesh(box));
}

TEST_F(PyLibMeshTest, BoxFaceTilingScalesTheOneFaceBelowSix)
{
    ASSERT_TRUE(python_test::run("tiled = kq_mesh.create_box(2, 2, 2, 1, 1, 1)\n"
                                 "results = [kq_mesh.update_box_face_uv_tiling(tiled, 6, 5, 5),\n"
                                 "           kq_mesh.update_box_face_uv_tiling(tiled, -1, 5, 5),\n"
                                 "           kq_mesh.update_box_face_uv_tiling(tiled, 2, 3, 1)]"));
    EXPECT_EQ(outcome_of("results"), "[None, None, None]");
    int plain = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &plain, 2, 2, 2, 1, 1, 1), 1);
    const int tiled = global_int("tiled");
    for (unsigned long k = 0; k < 36; ++k) {
        float u_tiled = -1;
        float u_plain = -1;
        ASSERT_EQ(qoz_mesh_get_vertex_uv(tiled, k, 0, &u_tiled, nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(qoz_mesh_get_vertex_uv(plain, k, 0, &u_plain, nullptr, nullptr, nullptr), 1);
        const float factor = k >= 12 && k < 18 ? 3.0f : 1.0f;
        EXPECT_EQ(u_tiled, u_plain * factor) << "vertex " << k;
    }
}

TEST_F(PyLibMeshTest, RibbonGrowsByItsPointsAcrossTheCrossVector)
{
    ASSERT_TRUE(python_test::run("ribbon = kq_mesh.ribbon_create(1)\n"
                                 "results = [kq_mesh.ribbon_set_cross_vector(ribbon, 0, 0, 1),\n"
                                 "           kq_mesh.ribbon_add_point(ribbon, 0, 0, 0, 1),\n"
                                 "           kq_mesh.ribbon_add_point(ribbon, 4, 0, 0, 1)]"));
    EXPECT_EQ(outcome_of("type(ribbon) is int and ribbon > 0"), "True");
    EXPECT_EQ(outcome_of("results"), "[None, None, None]");
    const int ribbon = global_int("ribbon");
    ASSERT_EQ(qoz_mesh_build(ribbon), 1);
    vyk::Mesh* built = mesh(ribbon);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->get_num_vertices(nullptr), 4u);
    // Along x from the first point to the second, one thickness wide across x and the cross
    // vector, flat along the cross vector itself.
    float low[3] = {99, 99, 99};
    float high[3] = {-99, -99, -99};
    for (unsigned long k = 0; k < 4; ++k) {
        const vyk::vec4 p = built->get_vertex_position(k);
        const float xyz[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], xyz[axis]);
            high[axis] = std::max(high[axis], xyz[axis]);
        }
    }
    EXPECT_FLOAT_EQ(high[0] - low[0], 4.0f);
    EXPECT_FLOAT_EQ(high[1] - low[1], 1.0f);
    EXPECT_FLOAT_EQ(high[2] - low[2], 0.0f);
}

TEST_F(PyLibMeshTest, AllocationSettingsReachTheCoreAndOnlyTheSecondFormForces32BitFaces)
{
    ASSERT_TRUE(python_test::run("results = [\n"
                                 "    kq_mesh.set_vertex_alloc_params_v2(1, 3, 1, 16, 1, 1)]"));
    vyk::MeshDataVertexAttribsAllocParams params = core->get_mesh_vertex_alloc_params();
    EXPECT_TRUE(params.use_std_attribs);
    EXPECT_EQ(params.num_user_attribs, 3u);
    EXPECT_TRUE(params.use_separate_arrays);
    EXPECT_EQ(params.vertex_alignment, 16);
    EXPECT_TRUE(params.use_vertex_particles);
    EXPECT_TRUE(params.force_face_u32);

    ASSERT_TRUE(python_test::run("results.append(kq_mesh.set_vertex_alloc_params(0, 2, 0, 4, 0))"));
    params = core->get_mesh_vertex_alloc_params();
    EXPECT_FALSE(params.use_std_attribs);
    EXPECT_EQ(params.num_user_attribs, 2u);
    EXPECT_FALSE(params.use_separate_arrays);
    EXPECT_EQ(params.vertex_alignment, 4);
    EXPECT_FALSE(params.use_vertex_particles);
    EXPECT_FALSE(params.force_face_u32) << "the plain form clears it";

    ASSERT_TRUE(python_test::run(
        "results.append(kq_mesh.set_vertex_alloc_params_separate_vertex_arrays(1))"));
    params = core->get_mesh_vertex_alloc_params();
    EXPECT_TRUE(params.use_separate_arrays);
    EXPECT_EQ(params.num_user_attribs, 2u) << "the rest stays";
    EXPECT_EQ(outcome_of("results"), "[None, None, None]");

    // A bad argument changes nothing.
    EXPECT_EQ(outcome_of("kq_mesh.set_vertex_alloc_params(1, 7, 0, 4)"),
              "TypeError: function takes exactly 5 arguments (4 given)");
    EXPECT_EQ(outcome_of("kq_mesh.set_vertex_alloc_params_v2(1, 7, 0, 4, 0, None)"),
              "TypeError: 'NoneType' object cannot be interpreted as an integer");
    params = core->get_mesh_vertex_alloc_params();
    EXPECT_EQ(params.num_user_attribs, 2u);
    EXPECT_FALSE(params.force_face_u32);
}

}  // namespace py_lib_mesh_test
