// The mesh module on a headless window (the rest of kq_mesh is tested in both languages with
// the other libraries): what its rows are bound to, and the arguments its parser refuses.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "plugins/python27/py_lib_mesh.h"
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

// Arguments the parser refuses: the engine is not called, the mesh keeps what it had.
TEST_F(PyLibMeshTest, RefusedArgumentsWriteNothing)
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

}  // namespace py_lib_mesh_test
