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
#include "core/mesh/mesh.h"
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

// A mesh that is none, and vertices past a real mesh's: the rows that answer give 0, the
// setters None; nothing raises.
TEST_F(PyMeshDataTest, AnUnknownMeshGivesZeros)
{
    ASSERT_TRUE(python_test::run("q = kq_mesh.create_quad(1, 1)\n"
                                 "before = [kq_mesh.get_vertex_position(q, v) for v in range(4)]"));
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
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

}  // namespace py_lib_mesh_test
