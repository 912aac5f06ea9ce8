// The mesh library's table: its size, and the names its listing prints.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <iterator>
#include <string>
#include <vector>

#include "host/lua/lua_lib_registry.h"
#include "tests/core/foundation/log_capture.h"

namespace {

TEST(LuaLibMesh, ListsTheNamesBeforeTheMarkerInTableOrder)
{
    lua_State* state = luaL_newstate();
    ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    LogCapture log;
    qoz::lua_libs_dump_functions("kq_", "mesh", 0);
    lua_close(state);

    const char* const listed[] = {"alloc_mesh_data", "create_v2",   "create_plane",
                                  "create_plane_v3", "create_quad", "resize_plane",
                                  "resize_quad",     "set_vertex_color"};
    std::vector<std::string> expected;
    for (const char* name : listed)
        expected.push_back(std::string("kq_mesh.") + name + "\n");
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(qoz::lua_lib_mesh.count, std::size(listed) + 1 + 7)
        << "the listed rows, the marker and the seven rows behind it";
}

TEST(LuaLibMesh, AliasesShareTheirFunction)
{
    lua_State* state = luaL_newstate();
    ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    const char* const pairs[][2] = {{"resize_plane", "update_plane_size"},
                                    {"resize_quad", "update_quad_size"}};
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

}  // namespace
