// The mesh library's table: its size, the names its listing prints, and its rows in a script
// state of a window on the recording renderer: the generator creators, the deprecated ones,
// and box resizes.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/foundation/pixel_format.h"
#include "core/gpu/texture.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/lua/lua_lib_registry.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

// The whole listing is checked with the other finished libraries; here, where it stops.
TEST(LuaLibMesh, ListsTheNamesBeforeTheMarkerInTableOrder)
{
    lua_State* state = luaL_newstate();
    ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    LogCapture log;
    qoz::lua_libs_dump_functions("kq_", "mesh", 0);
    lua_close(state);

    ASSERT_EQ(log.lines().size(), 61u);
    EXPECT_EQ(log.lines().front(), "kq_mesh.alloc_mesh_data\n");
    EXPECT_EQ(log.lines().back(), "kq_mesh.voxelize\n");
    ASSERT_EQ(qoz::lua_lib_mesh.count, 133u);
    EXPECT_STREQ(qoz::lua_lib_mesh.rows[61].name, "_stop_dump_");
    EXPECT_STREQ(qoz::lua_lib_mesh.rows[62].name, "mega_geometry_create")
        << "the rows behind the marker are registered all the same";
}

TEST(LuaLibMesh, AliasesShareTheirFunction)
{
    lua_State* state = luaL_newstate();
    ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    const char* const pairs[][2] = {{"resize_box", "update_box_size"},
                                    {"resize_plane", "update_plane_size"},
                                    {"resize_quad", "update_quad_size"},
                                    {"subset_init", "init_subsets"},
                                    {"subset_get_num", "get_num_subsets"},
                                    {"subset_render", "render_subset"},
                                    {"subset_render_geometry", "render_subset_geometry"},
                                    {"subset_render_geometry_draw", "render_subset_geometry_draw"},
                                    {"instancing_init", "init_instancing"},
                                    {"instancing_set_position", "set_instance_position"},
                                    {"instancing_set_orientation", "set_instance_orientation"},
                                    {"instancing_set_axis_angle", "set_instance_axis_angle"},
                                    {"instancing_set_color", "set_instance_color"},
                                    {"instancing_set_scale", "set_instance_scale"}};
    for (const auto& pair : pairs) {
        lua_getglobal(state, "kq_mesh");
        lua_getfield(state, -1, pair[0]);
        lua_getfield(state, -2, pair[1]);
        EXPECT_TRUE(lua_iscfunction(state, -1)) << pair[1];
        EXPECT_EQ(lua_tocfunction(state, -2), lua_tocfunction(state, -1)) << pair[1];
        lua_pop(state, 3);
    }
    lua_close(state);
}

// size(id): the mesh's local bounding-box size as text, recomputed from its vertices.
const char* const SIZE =
    "function size(id)\n"
    "  kq_object.bounding_volume_update(id, 1)\n"
    "  return string.format('%.2f %.2f %.2f', kq_object.get_bounding_box_size(id))\n"
    "end\n";

// A script state of the only window, with a 4 x 4 texture of that window as `height_map`.
class LuaLibMeshRows : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        height_map = new vyk::Texture;
        ASSERT_TRUE(height_map->create_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8, true));
        ASSERT_TRUE(win->add_VYK_node(height_map));
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
        ASSERT_TRUE(lua_runs(state, SIZE));
        lua_pushinteger(state, height_map->getid());
        lua_setglobal(state, "height_map");
    }
    void TearDown() override
    {
        if (state)
            lua_close(state);
        if (win)
            win->remove_VYK_node(height_map);
        if (height_map)
            height_map->release(nullptr, nullptr);
        StartedCore::TearDown();
    }

    int global_int(const char* name)
    {
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }

    qoz::Window3D* win = nullptr;
    vyk::Texture* height_map = nullptr;
    lua_State* state = nullptr;
};

std::string deprecation_warning(const std::string& creator)
{
    return "kq_mesh." + creator +
           "_v2() is DEPRECATED - use kq_mesh.set_vertex_alloc_params() + kq_mesh." + creator +
           "().";
}

size_t lines_with(LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.lines())
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

// Each row: a script that asserts what it can see, and what the test then checks on the
// engine's side.
TEST_F(LuaLibMeshRows, RowsReachTheirGenerators)
{
    struct Case {
        const char* name;
        const char* script;
        std::function<void()> then;
    };
    const Case cases[] = {
        {"every creator pushes the id of a mesh of the generator's counts",
         "local made = {\n"
         "  {kq_mesh.create_box(2, 2, 2, 2, 2, 2), 144},\n"
         "  {kq_mesh.create_cylinder(5, 10, 20, 20), 441},\n"
         "  {kq_mesh.create_disc(10, 5, 20), 120},\n"
         "  {kq_mesh.create_ellipse(4, 4, 10, 2, 360), 23},\n"
         "  {kq_mesh.create_gear(1, 4, 0.7, 20, 1), 800},\n"
         "  {kq_mesh.create_icosphere(4, 1), 240},\n"
         "  {kq_mesh.create_pqtorus(256, 16, 1.6, 0.2, 12, 6, 0.5, 4, 64, 2, 5), 4370},\n"
         "  {kq_mesh.create_sphere(4, 20, 20), 441},\n"
         "  {kq_mesh.create_terrain(height_map, 2, 1, 10, 0), 9},\n"
         "  {kq_mesh.create_torus(5, 2, 20), 441},\n"
         "  {kq_mesh.create_triangle(), 3},\n"
         "  {kq_mesh.ribbon_create(2), 0},\n"
         "}\n"
         "for i, m in ipairs(made) do\n"
         "  assert(m[1] ~= 0 and math.type(m[1]) == 'float', i)\n"
         "  assert(kq_object.get_num_vertices(m[1]) == m[2], i)\n"
         "end",
         nullptr},
        {"a terrain without its texture pushes 0",
         "assert(kq_mesh.create_terrain(kq_mesh.create_quad(1, 1), 2, 1, 10, 0) == 0)\n"
         "assert(kq_mesh.create_terrain(0, 2, 1, 10, 0) == 0)",
         nullptr},
        {"a failed build pushes 0",
         "local failed = kq_mesh.create_torus(5, 2, 0)\n"
         "assert(failed == 0 and math.type(failed) == 'float')\n"
         "assert(kq_mesh.create_box(1, 1, 1, 100000, 100000, 100000) == 0)",
         nullptr},
        {"resize_box resizes boxes and nothing else",
         "local sphere = kq_mesh.create_sphere(1, 5, 8)\n"
         "local before = size(sphere)\n"
         "assert(select('#', kq_mesh.resize_box(sphere, 9, 9, 9)) == 0)\n"
         "assert(size(sphere) == before)\n"
         "local box = kq_mesh.create_box(2, 2, 2, 1, 1, 1)\n"
         "kq_mesh.resize_box(box, 4, 6, 8)\n"
         "assert(size(box) == '4.00 6.00 8.00', size(box))\n"
         "kq_mesh.update_box_size(box, 1, 2, 3)\n"
         "assert(size(box) == '1.00 2.00 3.00', size(box))",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(lua_runs(state, c.script));
        if (c.then)
            c.then();
        EXPECT_EQ(lines_with(log, "DEPRECATED"), 0u);
    }
}

// The same mesh, vertex for vertex, from the script's row and from the creator it calls. Names
// and programs are read only from texts: a number is none, which keeps the default knot or
// grows the default tree.
TEST_F(LuaLibMeshRows, ParametricShapeRowsBuildWhatTheirCreatorsBuild)
{
    struct Case {
        const char* call;
        std::function<int(int*)> create;
    };
    const Case cases[] = {
        {"kq_mesh.create_platonic_solid('cube')",
         [](int* id) { return qoz_mesh_create_platonic_solid(0, id, "cube"); }},
        {"kq_mesh.create_trefoil_knot(8, 6)",
         [](int* id) { return qoz_mesh_create_trefoil_knot(0, id, 8, 6); }},
        {"kq_mesh.create_klein_bottle(8, 6)",
         [](int* id) { return qoz_mesh_create_klein_bottle(0, id, 8, 6); }},
        {"kq_mesh.create_parametric_sphere(8, 6)",
         [](int* id) { return qoz_mesh_create_parametric_sphere(0, id, 8, 6); }},
        {"kq_mesh.create_subdivided_sphere(2)",
         [](int* id) { return qoz_mesh_create_subdivided_sphere(0, id, 2); }},
        {"kq_mesh.create_rock(3, 2)", [](int* id) { return qoz_mesh_create_rock(0, id, 3, 2); }},
        {"kq_mesh.create_lsystem(5, 3, 'shape tube call a rule a tz 1 shape connect call a')",
         [](int* id) {
             return qoz_mesh_create_lsystem(0, id, 5, 3,
                                            "shape tube call a rule a tz 1 shape connect call a");
         }},
        {"kq_mesh.create_platonic_solid(12)",
         [](int* id) { return qoz_mesh_create_trefoil_knot(0, id, 4, 4); }},
        {"kq_mesh.create_lsystem(4, 60, 5)",
         [](int* id) { return qoz_mesh_create_lsystem(0, id, 4, 60, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(lua_runs(state, std::string("made = ") + c.call));
        const int scripted = global_int("made");
        int created = 0;
        ASSERT_EQ(c.create(&created), 1);
        vyk::Mesh* from_script = qoz::capi::node_as<vyk::Mesh>(0, scripted, vyk::NODE_TYPE_MESH);
        vyk::Mesh* from_creator = qoz::capi::node_as<vyk::Mesh>(0, created, vyk::NODE_TYPE_MESH);
        ASSERT_NE(from_script, nullptr);
        ASSERT_NE(from_creator, nullptr);
        EXPECT_EQ(from_script->get_type(), vyk::NODE_TYPE_MESH_PAR_SHAPE);
        const unsigned long vertices = from_creator->get_num_vertices(nullptr);
        ASSERT_GT(vertices, 0u);
        ASSERT_EQ(from_script->get_num_vertices(nullptr), vertices);
        EXPECT_EQ(from_script->get_num_faces(nullptr), from_creator->get_num_faces(nullptr));
        for (unsigned long k = 0; k < vertices; ++k)
            ASSERT_EQ(from_script->get_vertex_position(k), from_creator->get_vertex_position(k))
                << "vertex " << k;
    }
    ASSERT_TRUE(lua_runs(state, "assert(kq_object.get_num_vertices("
                                "kq_mesh.create_platonic_solid('cube')) == 36)\n"
                                "assert(kq_mesh.create_platonic_solid('octahedron') == 0)"));
}

// Each kept creator warns at every call, then builds what its successor builds from the
// arguments the successor takes, whatever follows them.
TEST_F(LuaLibMeshRows, DeprecatedCreatorsWarnAtEveryCallAndBuildAsTheirSuccessor)
{
    struct Case {
        const char* successor;
        const char* arguments;
        const char* ignored;
    };
    const Case cases[] = {
        {"create_box", "2, 4, 6, 1, 2, 3", ""},
        {"create_cylinder", "2, 4, 3, 5", ""},
        {"create_disc", "10, 5, 7", ", 1, 16, 0"},
        {"create_ellipse", "4, 2, 6, 3, 180", ""},
        {"create_pqtorus", "32, 8, 1.6, 0.2, 12, 6, 0.5, 4, 64, 2, 5", ""},
        {"create_sphere", "1, 5, 8", ""},
        {"create_torus", "5, 2, 12", ", 1, 16, 0"},
        {"create_terrain", "height_map, 3, 1, 10, 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.successor);
        const std::string successor = c.successor;
        LogCapture log;
        ASSERT_TRUE(lua_runs(
            state, "local a = kq_mesh." + successor + "_v2(" + c.arguments + c.ignored + ")\n" +
                       "local b = kq_mesh." + successor + "_v2(" + c.arguments + c.ignored +
                       ")\n" + "local plain = kq_mesh." + successor + "(" + c.arguments +
                       ")\n" +
                       "assert(a ~= 0 and b ~= 0 and plain ~= 0 and a ~= b)\n"
                       "local n = kq_object.get_num_vertices(plain)\n"
                       "assert(n > 0 and kq_object.get_num_vertices(a) == n)\n"
                       "assert(size(a) == size(plain) and size(b) == size(plain))"));
        EXPECT_EQ(lines_with(log, deprecation_warning(successor)), 2u);
        EXPECT_EQ(lines_with(log, "DEPRECATED"), 2u) << "its own warning only";
    }
}

}  // namespace
