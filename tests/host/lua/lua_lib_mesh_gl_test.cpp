// The mesh library in a script state of a headless window: a vertex colour set through a
// numeric text, and refused pointers (the creators and resizes are tested in both languages
// with the other kq_mesh tests).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "host/capi/capi_mesh.h"
#include "host/core/core_3d.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_mesh_gl_test {

namespace {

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

    int global_int(const char* name)
    {
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }
};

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
