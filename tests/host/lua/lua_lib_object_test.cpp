// The object library's table: its size, and the names its listing prints.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <iterator>
#include <string>
#include <vector>

#include "host/lua/lua_lib_registry.h"
#include "tests/core/base/log_capture.h"

namespace {

// Registers the libraries in a Lua state of its own, prints one library's listing into a captured
// log and returns the captured lines. Both listing tests go through it, so neither depends on a
// state the other has touched.
std::vector<std::string> listing(const char* library, int style)
{
    lua_State* state = luaL_newstate();
    // Registration comes before the capture starts, so the returned lines hold what the dump logs
    // and nothing logged while registering.
    qoz::lua_libs_register_all(state, "kq_");
    LogCapture log;
    qoz::lua_libs_dump_functions("kq_", library, style);
    lua_close(state);
    return log.lines();
}

// Compares whole vectors, so a missing, extra, renamed or reordered name fails. The array keeps
// the table's own order, which is not strictly alphabetical: `get_absolute_orientation_vectors`
// stands before `get_absolute_orientation_vector_z`.
TEST(LuaLibObject, ListsTheNamesBeforeTheMarkerInTableOrder)
{
    const char* const listed[] = {
        "add_material",
        "average_vertices_normal",
        "bounding_volume_get_center_radius",
        "bounding_volume_get_size",
        "bounding_volume_set_aabb_max",
        "bounding_volume_set_aabb_min",
        "bounding_volume_set_radius",
        "bounding_volume_update",
        "compute_faces_normal",
        "compute_vertices_normal",
        "copy_transform",
        "create",
        "flip_faces",
        "flip_vertex_normals",
        "get_absolute_orientation",
        "get_absolute_orientation_euler_angles",
        "get_absolute_orientation_vectors",
        "get_absolute_orientation_vector_z",
        "get_absolute_position",
        "get_distance",
        "get_material",
        "get_num_faces",
        "get_num_faces_v2",
        "get_num_materials",
        "get_num_vertices",
        "get_num_vertices_v2",
        "get_orientation",
        "get_orientation_euler_angles",
        "get_orientation_vectors",
        "get_orientation_vector_z",
        "get_plane_equation",
        "get_position",
        "remove_material",
        "remove_all_materials",
        "render",
        "render_geometry",
        "render_geometry_draw",
        "render_geometry_finish",
        "render_geometry_prepare",
        "rotate_vertices_position",
        "rotate_vertices_position_euler_xyz",
        "scale_vertices_position",
        "set_absolute_transform_update_mode",
        "set_automatic_uniform_state",
        "set_euler_angles",
        "set_materials_texture_unit_offset",
        "set_orientation",
        "set_orientation_v2",
        "set_position",
        "set_scale",
        "set_tessellation_state",
        "set_transform_order",
        "set_vertices_color",
        "smooth_vertices_normal",
        "transform_update_scale",
        "translate_vertices_position",
        "update_automatic_uniforms",
    };
    std::vector<std::string> expected;
    for (const char* name : listed)
        expected.push_back(std::string("kq_object.") + name + "\n");
    // Style 0 is the bare qualified name with a newline and no parentheses, for example
    // "kq_object.create\n".
    EXPECT_EQ(listing("object", 0), expected);
    // 57 listed names, 1 marker and 45 rows behind it make 103. A row added behind the marker
    // changes the 45 here; one added before it needs its name in the array above.
    EXPECT_EQ(qoz::lua_lib_object.count, std::size(listed) + 1 + 45)
        << "the listed rows, the marker and the 45 rows behind it";
}

// The listing stops at the marker, so this looks a sample of the later rows up in the Lua table
// itself.
TEST(LuaLibObject, TheRowsBehindTheMarkerAreRegistered)
{
    lua_State* state = luaL_newstate();
    ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    for (const char* name : {"update_bounding_volume", "get_global_bounding_sphere_radius",
                             "setpos", "setpos_ptr", "set_position_ptr", "set_scale_ptr",
                             "upload_to_renderer", "use_opengl21", "render_ptr",
                             "use_gl2_vertex_array_ptr"}) {
        // Pushes the library table and then the field, two values, which the pop below removes so
        // the stack is level for the next name.
        lua_getglobal(state, "kq_object");
        EXPECT_EQ(lua_getfield(state, -1, name), LUA_TFUNCTION) << name;
        lua_pop(state, 2);
    }
    lua_close(state);
}

// The last line is enough to tell the styles apart, since the names and their order are checked
// with style 0.
TEST(LuaLibObject, OtherStylesWrapTheLastListedName)
{
    struct Case {
        int style;
        const char* text;
    };
    const Case cases[] = {
        {1, "kq_object.update_automatic_uniforms()\n"},
        {2, "<li>kq_object.update_automatic_uniforms()</li>\n"},
        {3, "<li><a href=\"scripting_object.php#update_automatic_uniforms\">"
            "kq_object.update_automatic_uniforms()</a></li>\n"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = listing("object", c.style);
        // Calling back() on an empty vector is undefined, so an empty listing has to end the test
        // here.
        ASSERT_FALSE(lines.empty()) << c.style;
        EXPECT_EQ(lines.back(), c.text);
    }
}

}  // namespace
