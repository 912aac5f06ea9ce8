// The mesh module on a headless window (its creators and resizes are tested in both languages
// with the other kq_mesh tests): its rows, the allocation settings reaching the core; vertices
// and faces round trip, an unknown mesh gives zeros, copies reallocate only for 1, and user
// geometry and shared data draw where they should.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_renderer.h"
#include "plugins/python27/py_lib_mesh.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_mesh_test {

using py_outcome::outcome_of;

class PyLibMeshTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_mesh"));
    }

    static vyk::Mesh* mesh(int id)
    {
        return qoz::capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH);
    }

    // The int the global `name` holds.
    static int global_int(const char* name) { return std::stoi(python_test::global_repr(name)); }
};

// The names and their order are checked with the other modules' (py_lib_registry_test); here,
// what they are bound to: no row has a usage text, and each second name calls the function of
// its first name.
TEST_F(PyLibMeshTest, RowsHaveNoDocAndSecondNamesCallTheirFirstNamesFunction)
{
    std::map<std::string, PyCFunction> functions;
    for (const PyMethodDef* row = qoz::PyLibQozMesh::ROWS; row->ml_name; ++row) {
        EXPECT_EQ(row->ml_flags, METH_VARARGS) << row->ml_name;
        EXPECT_STREQ(row->ml_doc, "") << row->ml_name;
        EXPECT_TRUE(functions.emplace(row->ml_name, row->ml_meth).second)
            << row->ml_name << " twice";
    }
    EXPECT_EQ(functions.size(), 96u);
    const std::pair<const char*, const char*> second_names[] = {
        {"update_plane_size", "resize_plane"},
        {"update_quad_size", "resize_quad"},
        {"update_box_size", "resize_box"},
        {"instancing_init", "init_instancing"},
        {"instancing_set_position", "set_instance_position"},
        {"instancing_set_orientation", "set_instance_orientation"},
        {"instancing_set_color", "set_instance_color"},
        {"instancing_set_scale", "set_instance_scale"},
        {"subset_init", "init_subsets"},
        {"subset_get_num", "get_num_subsets"},
        {"subset_render", "render_subset"},
    };
    std::set<PyCFunction> shared;
    for (const auto& [first, second] : second_names) {
        ASSERT_EQ(functions.count(first), 1u) << first;
        ASSERT_EQ(functions.count(second), 1u) << second;
        EXPECT_EQ(functions[first], functions[second]) << first << " / " << second;
        shared.insert(functions[first]);
    }
    // No other two rows share one.
    std::set<PyCFunction> distinct;
    for (const auto& entry : functions)
        distinct.insert(entry.second);
    EXPECT_EQ(distinct.size(), functions.size() - shared.size());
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

// ---- Mesh data and vertices ----

// Positions taken as clip coordinates as they are.
const char* const CLIP_SPACE_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "void main() { gl_Position = vec4(qoz3d_Position.xyz, 1.0); }\n";

const char* const WHITE_PIXEL_SHADER =
    "#version 150\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0); }\n";

// Meshes drawn on a square of the window under a white program, their lit pixels read back;
// the allocation settings go back to their defaults after each test.
class PyMeshDataTest : public PyLibMeshTest {
protected:
    static constexpr int VIEW = HEIGHT;

    void TearDown() override
    {
        if (core)
            core->reset_mesh_vertex_alloc_params();
        PyLibMeshTest::TearDown();
    }

    static int white_program(const char* vertex_shader)
    {
        int program = 0;
        EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &program, "white", vertex_shader, WHITE_PIXEL_SHADER,
                                          nullptr, nullptr, nullptr, nullptr),
                  1);
        return program;
    }

    // Clears the square, runs `python` with the program active and gives the lit pixels.
    static hosttest::PixelSet draw(int program, const std::string& python)
    {
        glViewport(0, 0, VIEW, VIEW);
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
        EXPECT_TRUE(python_test::run(python)) << python;
        EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(VIEW, VIEW);
    }
};

// Each setter, then its getter on vertex 2 (face 1) of a quad; vertex 1 (face 0) keeps its
// values. Positions read back with w 1, whatever w was stored.
TEST_F(PyMeshDataTest, EachAttributeRoundTrips)
{
    struct Case {
        const char* set;
        const char* get;  // with # for the vertex or face
        const char* expected;
        int written;
        int kept;
    };
    const Case cases[] = {
        {"set_vertex_position(q, 2, 0.5, -1, 2, 0.25)", "get_vertex_position(q, #)",
         "(0.5, -1.0, 2.0, 1.0)", 2, 1},
        {"set_vertex_normal(q, 2, 0, 1, 0)", "get_vertex_normal(q, #)", "(0.0, 1.0, 0.0)", 2, 1},
        {"set_vertex_color(q, 2, 0.25, 0.5, 0.75, 1)", "get_vertex_color(q, #)",
         "(0.25, 0.5, 0.75, 1.0)", 2, 1},
        // The set comes last, after the four coordinates.
        {"set_vertex_uv(q, 2, 0.5, 0.25, 0.75, 1, 0)", "get_vertex_uv(q, #, 0)",
         "(0.5, 0.25, 0.75, 1.0)", 2, 1},
        {"set_vertex_uv(q, 2, 0.125, 0.375, 0, 1, 1)", "get_vertex_uv(q, #, 1)",
         "(0.125, 0.375, 0.0, 1.0)", 2, 1},
        {"set_vertex_tangent(q, 2, 1, 0, 0, -1)", "get_vertex_tangent(q, #)",
         "(1.0, 0.0, 0.0, -1.0)", 2, 1},
        {"set_vertex_attrib_element(q, 0, 2, 1.5, 2.5, 3.5, 4.5)",
         "get_vertex_attrib_element(q, 0, #)", "(1.5, 2.5, 3.5, 4.5)", 2, 1},
        {"set_face_vertex_indices(q, 1, 3, 2, 1)", "get_face_vertex_indices(q, #)", "(3, 2, 1)",
         1, 0},
    };
    const auto get = [](const char* getter, int index) {
        std::string call = std::string("kq_mesh.") + getter;
        call.replace(call.find('#'), 1, std::to_string(index));
        return call;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // One user attribute, so that attribute 0 holds a vector of each vertex.
        ASSERT_TRUE(python_test::run("kq_mesh.set_vertex_alloc_params(1, 1, 0, 0, 0)\n"
                                     "q = kq_mesh.create_quad(1, 1)\n"
                                     "kept = " + get(c.get, c.kept) + "\n" +
                                     "done = kq_mesh." + c.set));
        EXPECT_EQ(outcome_of("done"), "None");
        EXPECT_EQ(outcome_of(get(c.get, c.written)), c.expected);
        EXPECT_EQ(outcome_of(get(c.get, c.kept) + " == kept"), "True");
    }
    // The whole mesh's colour, and positions in the world.
    ASSERT_TRUE(python_test::run("q = kq_mesh.create_quad(2, 2)\n"
                                 "kq_mesh.set_vertices_color(q, 0.5, 0.25, 1, 1)\n"
                                 "import kq_object\n"
                                 "kq_object.set_position(q, 10, 0, 0)\n"
                                 "local = kq_mesh.get_vertex_position(q, 0)\n"
                                 "world = kq_mesh.get_vertex_absolute_position(q, 0)"));
    EXPECT_EQ(outcome_of("[kq_mesh.get_vertex_color(q, v) for v in range(4)]"),
              "[(0.5, 0.25, 1.0, 1.0), (0.5, 0.25, 1.0, 1.0), (0.5, 0.25, 1.0, 1.0), "
              "(0.5, 0.25, 1.0, 1.0)]");
    EXPECT_EQ(outcome_of("world == (local[0] + 10, local[1], local[2])"), "True");
}

// The seventh argument names the set: 1 writes set 1 and leaves set 0 as it was, only 0
// writes set 0, any other set nothing.
TEST_F(PyMeshDataTest, SetVertexUvTakesItsSetFromTheLastArgument)
{
    ASSERT_TRUE(python_test::run("m = kq_mesh.create_quad(1, 1)\n"
                                 "start = kq_mesh.get_vertex_uv(m, 3, 0)\n"
                                 "fresh = kq_mesh.get_vertex_uv(m, 3, 1)\n"
                                 "kq_mesh.set_vertex_uv(m, 3, 0.5, 0.25, 0, 1, 1)\n"
                                 "kq_mesh.set_vertex_uv(m, 3, 9, 9, 9, 9, 2)"));
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_uv(m, 3, 0) == start"), "True");
    EXPECT_EQ(outcome_of("fresh"), "(0.0, 0.0, 0.0, 1.0)") << "a set 1 never written";
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_uv(m, 3, 1)"), "(0.5, 0.25, 0.0, 1.0)");
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_uv(m, 3, 2) == start"), "True");
    float u = -1;
    float v = -1;
    ASSERT_EQ(qoz_mesh_get_vertex_uv(global_int("m"), 3, 0, &u, &v, nullptr, nullptr), 1);
    EXPECT_NE(u, 0.5f);

    ASSERT_TRUE(python_test::run("kq_mesh.set_vertex_uv(m, 3, 0.5, 0.25, 0, 1, 0)"));
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_uv(m, 3, 0)"), "(0.5, 0.25, 0.0, 1.0)");
    EXPECT_EQ(outcome_of("kq_mesh.set_vertex_uv(m, 3, 0.5, 0.25, 0, 1)"),
              "TypeError: function takes exactly 7 arguments (6 given)");
}

// A mesh that is none, and vertices past a real mesh's: the getters give zeros of their
// types, the rows that answer give 0, the setters None; nothing raises.
TEST_F(PyMeshDataTest, AnUnknownMeshGivesZeros)
{
    ASSERT_TRUE(python_test::run("q = kq_mesh.create_quad(1, 1)\n"
                                 "before = [kq_mesh.get_vertex_position(q, v) for v in range(4)]"));
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"get_vertex_position(999999, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"get_vertex_position(q, 4)", "(0.0, 0.0, 0.0, 0.0)"},
        {"get_vertex_position(q, -1)", "(0.0, 0.0, 0.0, 0.0)"},
        {"get_vertex_absolute_position(999999, 0)", "(0.0, 0.0, 0.0)"},
        {"get_vertex_color(999999, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"get_vertex_normal(999999, 0)", "(0.0, 0.0, 0.0)"},
        {"get_vertex_tangent(999999, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"get_vertex_uv(999999, 0, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"get_vertex_attrib_element(999999, 0, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"get_face_vertex_indices(999999, 0)", "(0, 0, 0)"},
        {"get_face_vertex_indices(q, 2)", "(0, 0, 0)"},
        {"user_geometry_add_vertex(999999, 1, 2, 3)", "0"},
        {"alloc_mesh_data(999999, 4, 2)", "0"},
        {"share_mesh_data(999999, q)", "0"},
        {"share_mesh_data(q, 999999)", "0"},
        {"voxelize(999999, 0.25, 0.25, 0.25, 1)", "0"},
        {"subset_init(999999)", "0"},
        {"subset_get_num(999999)", "0"},
        {"set_vertex_position(999999, 0, 1, 2, 3, 4)", "None"},
        {"set_vertex_position(q, 4, 9, 9, 9, 9)", "None"},
        {"set_vertex_position(q, -1, 9, 9, 9, 9)", "None"},
        {"set_vertex_uv(999999, 0, 1, 2, 3, 4, 0)", "None"},
        {"set_face_vertex_indices(q, 0, 0, 1, 4)", "None"},
        {"copy_vertex_data(999999, q, 1)", "None"},
        {"copy_face_data(q, 999999, 1)", "None"},
        {"do_linear_tweening(999999, q, q, 0.5)", "None"},
        {"build(999999)", "None"},
        {"instancing_init(999999, 4)", "None"},
        {"instancing_set_position(999999, 0, 1, 2, 3)", "None"},
        {"subset_render(999999, 0)", "None"},
        {"user_geometry_add_face(999999, 0, 1, 2)", "None"},
        {"assign_vertex_attrib_name_and_location(999999, 0, 'x', 1)", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(std::string("kq_mesh.") + c.call), c.outcome) << c.call;
    EXPECT_EQ(outcome_of("[kq_mesh.get_vertex_position(q, v) for v in range(4)] == before"),
              "True");
    EXPECT_EQ(outcome_of("type(kq_mesh.get_face_vertex_indices(q, 0)[0]) is int"), "True");
}

// Arguments the parser refuses: the engine is not called, the mesh keeps what it had.
TEST_F(PyMeshDataTest, RefusedArgumentsWriteNothing)
{
    ASSERT_TRUE(python_test::run("q = kq_mesh.create_quad(1, 1)\n"
                                 "def state():\n"
                                 "    return [(kq_mesh.get_vertex_position(q, v),\n"
                                 "             kq_mesh.get_vertex_uv(q, v, 0)) for v in range(4)]\n"
                                 "before = state()"));
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"set_vertex_position(q, 0, 9, 9, 9)",
         "TypeError: function takes exactly 6 arguments (5 given)"},
        {"set_vertex_position(q, 2**31, 9, 9, 9, 9)",
         "OverflowError: signed integer is greater than maximum"},
        {"set_vertex_uv(q, 0, 9, 9, 9, 9, 'one')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"set_vertex_uv(q, 0, 9, 9, 9, 'nine', 0)", "TypeError: must be real number, not str"},
        {"get_vertex_position(q)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"assign_vertex_attrib_name_and_location(q, 0, b'x', 1)",
         "TypeError: argument 3 must be str, not bytes"},
        {"instancing_set_position(q, None, 1, 2, 3)",
         "TypeError: 'NoneType' object cannot be interpreted as an integer"},
        {"copy_vertex_data(q, q)", "TypeError: function takes exactly 3 arguments (2 given)"},
        {"subset_init()", "TypeError: function takes exactly 1 argument (0 given)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome_of(std::string("kq_mesh.") + c.call), c.outcome) << c.call;
        EXPECT_EQ(outcome_of("state() == before"), "True") << c.call;
    }
}

// Exactly 1 reallocates the destination. Any other value copies in place: into a larger
// destination, which keeps its vertex count and its arrays, or not at all into a smaller one.
TEST_F(PyMeshDataTest, CopiesReallocateOnlyFor1)
{
    struct Case {
        const char* flag;
        bool reallocates;
    };
    const Case cases[] = {{"1", true},       {"2", false},          {"0", false},
                          {"-1", false},     {"2**32 + 1", true},   {"1.9", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        ASSERT_TRUE(python_test::run("src = kq_mesh.create_plane(1, 1, 2, 2)\n"
                                     "kq_mesh.set_vertex_position(src, 0, 7, 8, 9, 1)\n"
                                     "large = kq_mesh.create_plane(4, 4, 3, 3)\n"
                                     "small = kq_mesh.create_quad(1, 1)"));
        vyk::Mesh* large = mesh(global_int("large"));
        vyk::Mesh* small = mesh(global_int("small"));
        ASSERT_NE(large, nullptr);
        ASSERT_NE(small, nullptr);
        ASSERT_EQ(mesh(global_int("src"))->get_num_vertices(nullptr), 9u);
        ASSERT_EQ(large->get_num_vertices(nullptr), 16u);
        const float* arrays = large->get_mesh_data()->get_position_ptr();
        const std::string flag = c.flag;
        EXPECT_EQ(outcome_of("(kq_mesh.copy_vertex_data(src, large, " + flag + "), " +
                             "kq_mesh.copy_vertex_data(src, small, " + flag + "), " +
                             "kq_mesh.copy_face_data(src, small, " + flag + "))"),
                  "(None, None, None)");
        EXPECT_EQ(outcome_of("kq_mesh.get_vertex_position(large, 0)"), "(7.0, 8.0, 9.0, 1.0)");
        if (c.reallocates) {
            EXPECT_EQ(large->get_num_vertices(nullptr), 9u);
            EXPECT_EQ(small->get_num_vertices(nullptr), 9u);
            EXPECT_EQ(small->get_num_faces(nullptr), 8u);
        } else {
            EXPECT_EQ(large->get_num_vertices(nullptr), 16u);
            EXPECT_EQ(large->get_mesh_data()->get_position_ptr(), arrays) << "in place";
            EXPECT_EQ(small->get_num_vertices(nullptr), 4u);
            EXPECT_EQ(small->get_num_faces(nullptr), 2u);
        }
    }
}

TEST_F(PyMeshDataTest, TweeningHalfwayGivesMidpoints)
{
    ASSERT_TRUE(python_test::run("a = kq_mesh.create_quad(2, 2)\n"
                                 "b = kq_mesh.create_quad(4, 6)\n"
                                 "t = kq_mesh.create_quad(1, 1)\n"
                                 "done = kq_mesh.do_linear_tweening(a, b, t, 0.5)\n"
                                 "def xyz(m, v):\n"
                                 "    return kq_mesh.get_vertex_position(m, v)[:3]\n"
                                 "mid = [tuple((p + q) / 2 for p, q in zip(xyz(a, v), xyz(b, v)))\n"
                                 "       for v in range(4)]"));
    EXPECT_EQ(outcome_of("done"), "None");
    EXPECT_EQ(outcome_of("[xyz(t, v) for v in range(4)] == mid"), "True");
    EXPECT_EQ(outcome_of("mid[0] != xyz(a, 0) and mid[0] != xyz(b, 0)"), "True");
    // The start at 0, the end at 1.
    ASSERT_TRUE(python_test::run("kq_mesh.do_linear_tweening(a, b, t, 1)"));
    EXPECT_EQ(outcome_of("[xyz(t, v) for v in range(4)] == [xyz(b, v) for v in range(4)]"),
              "True");
    ASSERT_TRUE(python_test::run("kq_mesh.do_linear_tweening(a, b, t, 0)"));
    EXPECT_EQ(outcome_of("[xyz(t, v) for v in range(4)] == [xyz(a, v) for v in range(4)]"),
              "True");
}

// A triangle built vertex by vertex over the middle of the view, then drawn.
TEST_F(PyMeshDataTest, UserGeometryBuildsATriangleThatDraws)
{
    ASSERT_TRUE(python_test::run(
        "tri = kq_mesh.create_v2()\n"
        "added = [kq_mesh.user_geometry_add_vertex(tri, 9, 9, 9) for _ in range(3)]\n"
        "for v, (x, y) in enumerate([(-0.5, -0.5), (0.5, -0.5), (0, 0.5)]):\n"
        "    kq_mesh.user_geometry_set_vertex_position(tri, v, x, y, 0)\n"
        "    kq_mesh.user_geometry_set_vertex_color(tri, v, 1, 0, 0, 1)\n"
        "    kq_mesh.user_geometry_set_vertex_normal(tri, v, 0, 0, 1)\n"
        "    kq_mesh.user_geometry_set_vertex_uv0(tri, v, 0.25, 0.75, 0, 1)\n"
        "kq_mesh.user_geometry_add_face(tri, 0, 1, 2)\n"
        "built = kq_mesh.build(tri)"));
    EXPECT_EQ(outcome_of("added"), "[0, 1, 2]");
    EXPECT_EQ(outcome_of("built"), "None");
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_position(tri, 2)"), "(0.0, 0.5, 0.0, 1.0)");
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_color(tri, 1)"), "(1.0, 0.0, 0.0, 1.0)");
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_normal(tri, 1)"), "(0.0, 0.0, 1.0)");
    EXPECT_EQ(outcome_of("kq_mesh.get_vertex_uv(tri, 1, 0)"), "(0.25, 0.75, 0.0, 1.0)");
    EXPECT_EQ(outcome_of("kq_mesh.get_face_vertex_indices(tri, 0)"), "(0, 1, 2)");

    const hosttest::PixelSet lit =
        draw(white_program(CLIP_SPACE_VERTEX_SHADER), "import kq_object\nkq_object.render(tri)");
    EXPECT_EQ(lit.count({VIEW / 2, VIEW / 2}), 1u);
    EXPECT_EQ(lit.count({VIEW / 8, VIEW / 8}), 0u);
    EXPECT_GT(lit.size(), static_cast<size_t>(VIEW * VIEW / 8 - VIEW));
    EXPECT_LT(lit.size(), static_cast<size_t>(VIEW * VIEW / 8 + VIEW));
}

TEST_F(PyMeshDataTest, ASharedMeshDrawsTheOthersShapeAndVoxelsAnswer)
{
    ASSERT_TRUE(python_test::run("import kq_object\n"
                                 "small = kq_mesh.create_quad(1, 1)\n"
                                 "large = kq_mesh.create_quad(2, 2)"));
    const int program = white_program(CLIP_SPACE_VERTEX_SHADER);
    EXPECT_EQ(draw(program, "kq_object.render(small)").size(),
              static_cast<size_t>(VIEW * VIEW / 4));
    EXPECT_EQ(outcome_of("kq_mesh.share_mesh_data(small, large)"), "1");
    EXPECT_EQ(draw(program, "kq_object.render(small)").size(), static_cast<size_t>(VIEW * VIEW));

    ASSERT_TRUE(python_test::run("box = kq_mesh.create_box(1, 1, 1, 1, 1, 1)\n"
                                 "corners = kq_object.get_num_vertices(box)"));
    EXPECT_EQ(outcome_of("kq_mesh.voxelize(box, 0.25, 0.25, 0.25, 1)"), "1");
    EXPECT_EQ(outcome_of("kq_object.get_num_vertices(box) > corners"), "True");
}

// A name and a location for a vertex array: with separate arrays, array 0 holds the positions.
TEST_F(PyMeshDataTest, AttribNameAndLocationReachTheArray)
{
    ASSERT_TRUE(python_test::run("kq_mesh.set_vertex_alloc_params(1, 0, 1, 0, 0)\n"
                                 "q = kq_mesh.create_quad(1, 1)"));
    vyk::Mesh* quad = mesh(global_int("q"));
    ASSERT_NE(quad, nullptr);
    vyk::VertexAttribArray* attrib = quad->get_mesh_data()->get_vertex_attrib_array(0);
    ASSERT_NE(attrib, nullptr);
    EXPECT_EQ(outcome_of("kq_mesh.assign_vertex_attrib_name_and_location(q, 0, 'where', 5)"),
              "None");
    EXPECT_STREQ(attrib->get_name(), "where");
    EXPECT_EQ(attrib->get_location(), 5);
    EXPECT_EQ(outcome_of("kq_mesh.assign_vertex_attrib_name_and_location(q, 9, 'x', 1)"), "None");
    EXPECT_STREQ(attrib->get_name(), "where");
}

}  // namespace py_lib_mesh_test
