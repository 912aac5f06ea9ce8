// The polyline module on a headless window: vertices set from Python reach the engine's
// polyline, indices are taken as unsigned (-1 names no vertex), the setters do nothing for an
// id that names no polyline, and a wide line's point index reaches the script as an unsigned
// int (4294967295 for "none").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/scene/polyline.h"
#include "host/capi/capi_lookup.h"
#include "plugins/python27/py_lib_polyline.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_polyline_test {

using py_outcome::outcome_of;

std::vector<float> floats_of(const vyk::vec4& v) { return {v.x, v.y, v.z, v.w}; }
std::vector<float> floats_of(const vyk::vec3& v) { return {v.x, v.y, v.z}; }

struct Case {
    const char* call;
    const char* outcome;
};

class PyLibPolylineTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_polyline as pl\n"
                                     "line = pl.create_v2(4, 1)\n"
                                     "assert type(line) is int and line != 0\n"));
        line = polyline(std::stoi(python_test::global_repr("line")));
        ASSERT_NE(line, nullptr);
    }

    static vyk::Polyline* polyline(int id)
    {
        return qoz::capi::node_as<vyk::Polyline>(0, id, vyk::NODE_TYPE_POLYLINE);
    }

    static void expect_cases(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    }

    vyk::Polyline* line = nullptr;
};

TEST_F(PyLibPolylineTest, VerticesSetFromPythonReachThePolyline)
{
    expect_cases({
        {"pl.set_vertex_position(line, 1, 1, 2, 3, 1)", "None"},
        {"pl.set_vertex_color(line, 1, 0, 1, 0, 1)", "None"},
        {"pl.set_vertex_position_color(line, 2, 4, 5, 6, 1, 0.5, 0.25, 0, 1)", "None"},
        // -1 is 4294967295, past the vertices: nothing changes.
        {"pl.set_vertex_position(line, -1, 9, 9, 9, 9)", "None"},
        {"pl.set_vertex_color(line, -1, 9, 9, 9, 9)", "None"},
        {"pl.set_vertex_position(line, 1, 2, 3, 4)",
         "TypeError: function takes exactly 6 arguments (5 given)"},
        {"pl.create_v2(0, 1)", "0"},
        {"pl.create_v2(4)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"pl.create() != 0", "True"},
    });
    EXPECT_EQ(floats_of(line->get_vertex_position(1)), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(floats_of(line->get_vertex_color(1)), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(floats_of(line->get_vertex_position(2)), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(floats_of(line->get_vertex_color(2)), (std::vector<float>{0.5f, 0.25f, 0, 1}));

    // The draw range is kept as given, the offsets are counted from it.
    EXPECT_EQ(outcome_of("pl.set_vertex_draw_range(line, 1, 2)"), "None");
    EXPECT_EQ(line->get_vertex_start_offset(), 1);
    EXPECT_EQ(line->get_vertex_end_offset(), 1);
    EXPECT_EQ(outcome_of("pl.set_vertex_offsets(line, 2, 1)"), "None");
    EXPECT_EQ(line->get_vertex_start_offset(), 2);
    EXPECT_EQ(line->get_vertex_end_offset(), 1);
}

// No polyline behind the id: every setter returns None and changes nothing.
TEST_F(PyLibPolylineTest, SettersOnAnIdThatNamesNoPolylineDoNothing)
{
    expect_cases({
        {"pl.set_vertex_position(line + 999, 0, 1, 2, 3, 1)", "None"},
        {"pl.set_vertex_position_color(line + 999, 0, 1, 2, 3, 1, 1, 1, 1, 1)", "None"},
        {"pl.set_vertex_color(line + 999, 0, 1, 1, 1, 1)", "None"},
        {"pl.set_vertex_offsets(line + 999, 1, 1)", "None"},
        {"pl.set_vertex_draw_range(line + 999, 0, 2)", "None"},
        {"pl.wideline_reset_points(line + 999)", "None"},
        {"pl.wideline_set_line_width(line + 999, 3)", "None"},
        {"pl.wideline_add_point(line + 999, 0, 0, 0, 1, 1, 1, 1, 1)", "4294967295"},
    });
    for (unsigned long k = 0; k < 4; ++k)
        EXPECT_EQ(floats_of(line->get_vertex_position(k)), (std::vector<float>{0, 0, 0})) << k;
    EXPECT_EQ(line->get_vertex_start_offset(), 0);
}

// The engine gives -1 while a wide line has one point: the script sees it unsigned too.
TEST_F(PyLibPolylineTest, AWideLinesPointIndexIsGivenBackUnsigned)
{
    ASSERT_TRUE(python_test::run("wide = pl.wideline_create(8, 2.0)\n"
                                 "assert type(wide) is int and wide != 0\n"));
    expect_cases({
        {"pl.wideline_add_point(wide, 0, 0, 0, 1, 1, 1, 1, 1)", "4294967295"},
        {"0 <= pl.wideline_add_point(wide, 1, 0, 0, 1, 0, 1, 0, 1) < 8", "True"},
        {"pl.wideline_set_line_width(wide, 4)", "None"},
        {"pl.wideline_reset_points(wide)", "None"},
        {"pl.wideline_add_point(wide, 0, 0, 0, 1, 1, 1, 1, 1)", "4294967295"},
        {"pl.wideline_add_point(wide, 0, 0, 0, 1, 1, 1, 1)",
         "TypeError: function takes exactly 9 arguments (8 given)"},
    });
}

}  // namespace py_lib_polyline_test
