// The mesh library in a script state of a headless window: the creators and what they push,
// the deprecated plane creator's warning, resizing, vertex colours and refused pointers.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "host/capi/capi_mesh.h"
#include "host/core/core_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_mesh_gl_test {

namespace {

const char* const PLANE_V2_WARNING =
    "kq_mesh.create_plane_v2() is DEPRECATED - use kq_mesh.set_vertex_alloc_params() + "
    "kq_mesh.create_plane().";

// size(id): the mesh's local bounding-box size as text, recomputed from its vertices.
const char* const SIZE =
    "function size(id)\n"
    "  kq_object.bounding_volume_update(id, 1)\n"
    "  return string.format('%.2f %.2f %.2f', kq_object.get_bounding_box_size(id))\n"
    "end\n";

class LuaLibMeshGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, SIZE));
    }

    static size_t lines_with(LogCapture& log, const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : log.lines())
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }
    static size_t warnings(LogCapture& log) { return lines_with(log, PLANE_V2_WARNING); }

    int global_int(const char* name)
    {
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }
};

TEST_F(LuaLibMeshGLTest, CreatePlaneV2WarnsAtEachCallAndBuildsThePlaneOfItsFirstFour)
{
    LogCapture log;
    ASSERT_TRUE(lua_runs(state,
                         "a = kq_mesh.create_plane_v2(4, 2, 3, 3)\n"
                         "b = kq_mesh.create_plane_v2(4, 2, 3, 3, 1, 16, 7)\n"
                         "assert(a ~= 0 and b ~= 0 and a ~= b)\n"
                         "assert(math.type(a) == 'float')\n"
                         "plain = kq_mesh.create_plane(4, 2, 3, 3)\n"
                         "assert(kq_object.get_num_vertices(a) == kq_object.get_num_vertices(plain))\n"
                         "assert(size(a) == size(plain) and size(b) == size(plain))"));
    EXPECT_EQ(warnings(log), 2u);
    ASSERT_TRUE(lua_runs(state, "kq_mesh.create_plane_v2()"));
    EXPECT_EQ(warnings(log), 3u) << "also when it builds nothing";
}

TEST_F(LuaLibMeshGLTest, AFailedBuildPushes0)
{
    LogCapture log;
    EXPECT_TRUE(lua_runs(state,
                         "local huge = 0x7fffffff\n"
                         "local v2 = kq_mesh.create_plane_v2(1, 1, huge, huge)\n"
                         "assert(v2 == 0 and math.type(v2) == 'float')\n"
                         "assert(kq_mesh.create_plane(1, 1, huge, huge) == 0)\n"
                         "assert(kq_mesh.create_plane_v3(1, 1, huge, huge, 0, 0, 0) == 0)"));
    EXPECT_EQ(warnings(log), 1u);
    EXPECT_EQ(lines_with(log, "build failed"), 3u);
}

// create_plane takes no angles, whatever follows its four arguments; create_plane_v3 does.
TEST_F(LuaLibMeshGLTest, OnlyCreatePlaneV3TurnsThePlane)
{
    LogCapture log;
    EXPECT_TRUE(lua_runs(state,
                         "flat = size(kq_mesh.create_plane(4, 2, 1, 1))\n"
                         "assert(size(kq_mesh.create_plane(4, 2, 1, 1, 90, 0, 0)) == flat)\n"
                         "assert(size(kq_mesh.create_plane_v3(4, 2, 1, 1, 0, 0, 0)) == flat)\n"
                         "local turned = size(kq_mesh.create_plane_v3(4, 2, 1, 1, 90, 0, 0))\n"
                         "assert(turned ~= flat, turned .. ' / ' .. flat)"));
    EXPECT_EQ(warnings(log), 0u);
}

TEST_F(LuaLibMeshGLTest, EmptyMeshesTakeTheirDataFromAllocMeshData)
{
    EXPECT_TRUE(lua_runs(state,
                         "for _, id in ipairs({kq_mesh.create(), kq_mesh.create_v2(),\n"
                         "                     kq_mesh.create(1, 16, 0)}) do\n"
                         "  assert(id ~= 0 and math.type(id) == 'float')\n"
                         "  assert(kq_object.get_num_vertices(id) == 0)\n"
                         "  local done = kq_mesh.alloc_mesh_data(id, 6, 2)\n"
                         "  assert(done == 1 and math.type(done) == 'float')\n"
                         "  assert(kq_object.get_num_vertices(id) == 6)\n"
                         "  assert(kq_object.get_num_faces(id) == 2)\n"
                         "end\n"
                         "assert(kq_mesh.alloc_mesh_data(999, 6, 2) == 0)"));
}

TEST_F(LuaLibMeshGLTest, ResizingChangesOnlyMeshesOfItsKind)
{
    EXPECT_TRUE(lua_runs(state,
                         "quad = kq_mesh.create_quad(2, 2)\n"
                         "assert(math.type(quad) == 'float')\n"
                         "plane = kq_mesh.create_plane(2, 2, 1, 1)\n"
                         "local q0, p0 = size(quad), size(plane)\n"
                         "assert(select('#', kq_mesh.resize_quad(quad, 4, 6)) == 0)\n"
                         "local q1 = size(quad)\n"
                         "assert(q1 ~= q0)\n"
                         "kq_mesh.update_quad_size(quad, 2, 2)\n"
                         "assert(size(quad) == q0)\n"
                         "kq_mesh.update_quad_size_ptr(kq_node.getptr(quad), 4, 6)\n"
                         "assert(size(quad) == q1)\n"
                         "kq_mesh.resize_quad(plane, 4, 6)\n"
                         "assert(size(plane) == p0)\n"
                         "kq_mesh.resize_plane(plane, 4, 6)\n"
                         "local p1 = size(plane)\n"
                         "assert(p1 ~= p0)\n"
                         "kq_mesh.update_plane_size(plane, 2, 2)\n"
                         "assert(size(plane) == p0)\n"
                         "kq_mesh.resize_plane(quad, 8, 8)\n"
                         "assert(size(quad) == q1)\n"
                         "assert(select('#', kq_mesh.build(quad)) == 0)\n"
                         "assert(size(quad) == q1)"));
}

TEST_F(LuaLibMeshGLTest, SetVertexColorWritesOneVertex)
{
    ASSERT_TRUE(lua_runs(state,
                         "quad = kq_mesh.create_quad(2, 2)\n"
                         "assert(select('#', kq_mesh.set_vertex_color(quad, '2', 0.25, 0.5, 0.75, 1)) == 0)\n"
                         "kq_mesh.set_vertex_color(quad, -1, 1, 1, 1, 1)\n"
                         "kq_mesh.set_vertex_color(999, 2, 1, 1, 1, 1)"));
    const int quad = global_int("quad");
    float rgba[4] = {};
    ASSERT_EQ(qoz_mesh_get_vertex_color(quad, 2, &rgba[0], &rgba[1], &rgba[2], &rgba[3]), 1);
    EXPECT_FLOAT_EQ(rgba[0], 0.25f);
    EXPECT_FLOAT_EQ(rgba[1], 0.5f);
    EXPECT_FLOAT_EQ(rgba[2], 0.75f);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);
    ASSERT_EQ(qoz_mesh_get_vertex_color(quad, 1, &rgba[0], &rgba[1], &rgba[2], &rgba[3]), 1);
    EXPECT_NE(rgba[0], 0.25f) << "the other vertices keep their colour";
}

// A null pointer, a killed quad's, a scene node's without an engine node: nothing changes.
TEST_F(LuaLibMeshGLTest, PtrRowsRefuseNullStaleAndSceneNodePointers)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));

    ASSERT_TRUE(lua_runs(state,
                         "quad = kq_mesh.create_quad(2, 2)\n"
                         "before = size(quad)\n"
                         "scene = kq_node.getptr(script_id)\n"
                         "local stale_id = kq_mesh.create_quad(2, 2)\n"
                         "stale = kq_node.getptr(stale_id)\n"
                         "kq_node.kill(stale_id)"));
    for (const char* pointer : {"nil", "scene", "stale", "{}", "quad"}) {
        SCOPED_TRACE(pointer);
        const std::string p = pointer;
        EXPECT_TRUE(lua_runs(state,
                             "assert(select('#', kq_mesh.update_quad_size_ptr(" + p +
                                 ", 9, 9)) == 0)\n"
                                 "assert(select('#', kq_mesh.build_ptr(" + p + ")) == 0)\n"
                                 "assert(size(quad) == before)"));
    }
}

}  // namespace

}  // namespace lua_lib_mesh_gl_test
