// The mesh library's table: its size, the names its listing prints, and the aliases that share
// one function (its creators and resizes are tested in both languages with the other kq_mesh
// tests).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "host/lua/lua_lib_registry.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"

namespace {

// The whole listing is checked with the other finished libraries; here, where it stops.
TEST(LuaLibMesh, ListsTheNamesBeforeTheMarkerInTableOrder)
{
    // The listing call further down takes no state, but registration has to succeed first. The log
    // capture is made after it, so the count covers the listing alone.
    lua_State* state = luaL_newstate();
    ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    LogCapture log;
    qoz::lua_libs_dump_functions("kq_", "mesh", 0);
    lua_close(state);

    // One line for each of rows 0 to 60. This has to stop the test on a wrong count, as front()
    // and back() need at least one line.
    ASSERT_EQ(log.lines().size(), 61u);
    EXPECT_EQ(log.lines().front(), "kq_mesh.alloc_mesh_data\n");
    EXPECT_EQ(log.lines().back(), "kq_mesh.voxelize\n");
    // Checked before the rows are indexed: with 133 rows, 61 and 62 both lie inside the table, and
    // 133 - 62 = 71 rows follow the marker.
    ASSERT_EQ(qoz::lua_lib_mesh.count, 133u);
    EXPECT_STREQ(qoz::lua_lib_mesh.rows[61].name, "_stop_dump_");
    EXPECT_STREQ(qoz::lua_lib_mesh.rows[62].name, "mega_geometry_create")
        << "the rows behind the marker are registered all the same";
}

// Two names count as aliases when Lua holds the same C function pointer for both.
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
        // A missing field would make lua_tocfunction give null, and two nulls would compare equal,
        // so the second name must first prove to be a C function.
        EXPECT_TRUE(lua_iscfunction(state, -1)) << pair[1];
        EXPECT_EQ(lua_tocfunction(state, -2), lua_tocfunction(state, -1)) << pair[1];
        // The table and the two fields come off, so the stack does not grow over the fourteen
        // pairs.
        lua_pop(state, 3);
    }
    lua_close(state);
}

}  // namespace
