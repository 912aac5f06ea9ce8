// The finished libraries' tables: their sizes and what their listings print in each style.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "host/lua/lua_lib_registry.h"
#include "tests/core/foundation/log_capture.h"

namespace {

struct Library {
    const char* name;
    const qoz::LuaLibRows* rows;
    size_t entries;
    std::vector<std::string> listed;  // style 0, "kq_" prefix
};

const Library LIBRARIES[] = {
    {"window",
     &qoz::lua_lib_window,
     18,
     {"kq_window.getsize", "kq_window.set_alpha", "kq_window.timer_get_milliseconds",
      "kq_window.timer_get_seconds", "kq_window.timer_reset"}},
    {"input",
     &qoz::lua_lib_input,
     10,
     {"kq_input.keyboard_clear_key_buffer", "kq_input.keyboard_is_key_down",
      "kq_input.keyboard_update_buffer", "kq_input.mouse_get_button_state",
      "kq_input.mouse_get_position", "kq_input.mouse_get_wheel_delta",
      "kq_input.mouse_reset_wheel_delta", "kq_input.mouse_show_cursor"}},
    {"node",
     &qoz::lua_lib_node,
     16,
     {"kq_node.add_child", "kq_node.getid", "kq_node.get_child_by_index", "kq_node.get_name",
      "kq_node.get_num_children", "kq_node.kill", "kq_node.remove_child", "kq_node.set_name"}},
    {"camera",
     &qoz::lua_lib_camera,
     51,
     {"kq_camera.bind",
      "kq_camera.bind_v2",
      "kq_camera.create_ortho",
      "kq_camera.create_orthographic",
      "kq_camera.create_persp",
      "kq_camera.create_persp_v2",
      "kq_camera.create_persp_v3",
      "kq_camera.create_perspective",
      "kq_camera.frustum_check_object_aa_box",
      "kq_camera.frustum_check_object_sphere",
      "kq_camera.frustum_check_point",
      "kq_camera.frustum_check_sphere",
      "kq_camera.frustum_update",
      "kq_camera.get_euler_angles",
      "kq_camera.get_fov",
      "kq_camera.get_position",
      "kq_camera.get_view",
      "kq_camera.get_view_vector",
      "kq_camera.get_up_vector",
      "kq_camera.get_view_quaternion",
      "kq_camera.reset_reflection_matrix",
      "kq_camera.set_fov",
      "kq_camera.set_lookat",
      "kq_camera.set_orientation_cubemap",
      "kq_camera.set_pitch",
      "kq_camera.set_position",
      "kq_camera.set_reflection_matrix_v1",
      "kq_camera.set_reflection_matrix_v2",
      "kq_camera.set_reflection_matrix_v3",
      "kq_camera.set_roll",
      "kq_camera.set_upvec",
      "kq_camera.set_viewport",
      "kq_camera.set_yaw",
      "kq_camera.set_view_matrix_4x4",
      "kq_camera.set_projection_matrix_4x4",
      "kq_camera.update_ortho",
      "kq_camera.update_persp",
      "kq_camera.update_persp_v2"}},
    // Partial: the texture binds so far.
    {"texture", &qoz::lua_lib_texture, 5, {"kq_texture.bind", "kq_texture.reset_texture_unit"}},
    // Partial: the rows whose script API exists so far.
    {"utils",
     &qoz::lua_lib_utils,
     54,
     {"kq_utils.cpu_usage_cleanup",
      "kq_utils.cpu_usage_get_core_count",
      "kq_utils.cpu_usage_get_physical_core_count",
      "kq_utils.cpu_usage_get_core_usage",
      "kq_utils.cpu_usage_init",
      "kq_utils.cpu_usage_update",
      "kq_utils.do_screenshot",
      "kq_utils.do_screenshot_v2",
      "kq_utils.do_screenshot_v3",
      "kq_utils.do_screenshot_v4",
      "kq_utils.drop_files_get_num_files",
      "kq_utils.drop_files_get_file_by_index",
      "kq_utils.exe_script",
      "kq_utils.exe_script_v2",
      "kq_utils.exe_script_v3",
      "kq_utils.font_create",
      "kq_utils.font_render",
      "kq_utils.font_render3d",
      "kq_utils.font_set_viewport_info",
      "kq_utils.get_app_version",
      "kq_utils.get_elapsed_time",
      "kq_utils.get_hw_platform",
      "kq_utils.get_os_info",
      "kq_utils.get_platform",
      "kq_utils.get_platform_name",
      "kq_utils.get_time_step",
      "kq_utils.get_uptime",
      "kq_utils.is_luajit",
      "kq_utils.is_rpi",
      "kq_utils.is_tinker_board",
      "kq_utils.is_sbc",
      "kq_utils.is_64bit",
      "kq_utils.set_new_scene_filename",
      "kq_utils.set_thread_affinity_mask",
      "kq_utils.thread_sleep",
      "kq_utils.stop_demo"}},
    {"gpu_program",
     &qoz::lua_lib_gpu_program,
     95,
     {"kq_gpu_program.bind",
      "kq_gpu_program.bind2",
      "kq_gpu_program.bind_uniforms",
      "kq_gpu_program.bind_vertex_attrib_location",
      "kq_gpu_program.create",
      "kq_gpu_program.create_from_file",
      "kq_gpu_program.create_from_file_v2",
      "kq_gpu_program.create_from_file_v3",
      "kq_gpu_program.create_from_shader_files",
      "kq_gpu_program.create_v2",
      "kq_gpu_program.d3d_create_from_file",
      "kq_gpu_program.d3d_create_from_memory",
      "kq_gpu_program.get_generic_vertex_attribs_state",
      "kq_gpu_program.get_info_log",
      "kq_gpu_program.get_interface_block_index",
      "kq_gpu_program.get_shader_info_log",
      "kq_gpu_program.get_uniform_block_size",
      "kq_gpu_program.get_uniform_size_and_offset",
      "kq_gpu_program.get_uniform_array_stride",
      "kq_gpu_program.get_vertex_attrib_location",
      "kq_gpu_program.get_vertex_attrib_name",
      "kq_gpu_program.gpu_buffer_set_uniform_1i",
      "kq_gpu_program.gpu_buffer_set_uniform_1f",
      "kq_gpu_program.gpu_buffer_set_uniform_4f",
      "kq_gpu_program.gpu_uniform1f",
      "kq_gpu_program.gpu_uniform2f",
      "kq_gpu_program.gpu_uniform3f",
      "kq_gpu_program.gpu_uniform4f",
      "kq_gpu_program.gpu_uniform1i",
      "kq_gpu_program.gpu_uniform2i",
      "kq_gpu_program.gpu_uniform3i",
      "kq_gpu_program.gpu_uniform4i",
      "kq_gpu_program.reset_vertex_attribs_name_and_loc",
      "kq_gpu_program.run_compute",
      "kq_gpu_program.set_max_compiler_threads",
      "kq_gpu_program.set_shader_storage_block_binding",
      "kq_gpu_program.set_generic_vertex_attribs_state",
      "kq_gpu_program.set_uniform_block_binding",
      "kq_gpu_program.set_uniform_subroutine",
      "kq_gpu_program.set_vertex_attrib_name",
      "kq_gpu_program.set_vertex_attrib_name_and_loc",
      "kq_gpu_program.unbind",
      "kq_gpu_program.uniform_4x4f",
      "kq_gpu_program.uniform_camera_matrices",
      "kq_gpu_program.uniform_object_matrix",
      "kq_gpu_program.uniform_texture_matrix",
      "kq_gpu_program.uniform1i",
      "kq_gpu_program.uniform2i",
      "kq_gpu_program.uniform3i",
      "kq_gpu_program.uniform4i",
      "kq_gpu_program.uniform1iv",
      "kq_gpu_program.uniform1ui",
      "kq_gpu_program.uniform2ui",
      "kq_gpu_program.uniform3ui",
      "kq_gpu_program.uniform4ui",
      "kq_gpu_program.uniform1f",
      "kq_gpu_program.uniform2f",
      "kq_gpu_program.uniform3f",
      "kq_gpu_program.uniform4f",
      "kq_gpu_program.uniform1fv",
      "kq_gpu_program.uniform2fv",
      "kq_gpu_program.uniform3fv",
      "kq_gpu_program.uniform4fv",
      "kq_gpu_program.uniform1d",
      "kq_gpu_program.uniform_1d",
      "kq_gpu_program.uniform2d",
      "kq_gpu_program.uniform_2d",
      "kq_gpu_program.uniform3d",
      "kq_gpu_program.uniform_3d",
      "kq_gpu_program.uniform4d",
      "kq_gpu_program.uniform_4d",
      "kq_gpu_program.uniform1ui64v",
      "kq_gpu_program.uniform_1ui64v",
      "kq_gpu_program.uniform1ui64",
      "kq_gpu_program.uniform_1ui64",
      "kq_gpu_program.uniform_1ui64_bindless_texture",
      "kq_gpu_program.uniform_subroutine",
      "kq_gpu_program.uniform4i_array",
      "kq_gpu_program.uniform4f_array",
      "kq_gpu_program.vk_create_from_spirv_module_file"}},
    {"nvg",
     &qoz::lua_lib_nvg,
     41,
     {"kq_nvg.init",
      "kq_nvg.terminate",
      "kq_nvg.begin_frame",
      "kq_nvg.end_frame",
      "kq_nvg.load_font",
      "kq_nvg.text_draw",
      "kq_nvg.check_box_draw",
      "kq_nvg.button_draw",
      "kq_nvg.slider_draw",
      "kq_nvg.label_draw",
      "kq_nvg.window_draw",
      "kq_nvg.window_draw_v2",
      "kq_nvg.demo_draw",
      "kq_nvg.demo_graph_draw",
      "kq_nvg.demo_eyes_draw",
      "kq_nvg.begin_path",
      "kq_nvg.close_path",
      "kq_nvg.path_winding",
      "kq_nvg.move_to",
      "kq_nvg.line_to",
      "kq_nvg.bezier_to",
      "kq_nvg.circle",
      "kq_nvg.ellipse",
      "kq_nvg.rounded_rect",
      "kq_nvg.rect",
      "kq_nvg.font_params",
      "kq_nvg.text_params",
      "kq_nvg.text",
      "kq_nvg.text_bounds",
      "kq_nvg.stroke",
      "kq_nvg.fill_color",
      "kq_nvg.fill_paint_linear_gradient",
      "kq_nvg.fill_paint_box_gradient",
      "kq_nvg.fill_paint_radial_gradient",
      "kq_nvg.reset",
      "kq_nvg.save",
      "kq_nvg.restore",
      "kq_nvg.reset_transform",
      "kq_nvg.translate",
      "kq_nvg.rotate",
      "kq_nvg.scale"}},
    {"mesh",
     &qoz::lua_lib_mesh,
     133,
     {"kq_mesh.alloc_mesh_data",
      "kq_mesh.copy_vertex_data",
      "kq_mesh.copy_face_data",
      "kq_mesh.create_v2",
      "kq_mesh.create_box",
      "kq_mesh.create_cylinder",
      "kq_mesh.create_disc",
      "kq_mesh.create_ellipse",
      "kq_mesh.create_gear",
      "kq_mesh.create_icosphere",
      "kq_mesh.create_klein_bottle",
      "kq_mesh.create_lsystem",
      "kq_mesh.create_parametric_sphere",
      "kq_mesh.create_plane",
      "kq_mesh.create_plane_v3",
      "kq_mesh.create_platonic_solid",
      "kq_mesh.create_pqtorus",
      "kq_mesh.create_quad",
      "kq_mesh.create_rock",
      "kq_mesh.create_sphere",
      "kq_mesh.create_subdivided_sphere",
      "kq_mesh.create_terrain",
      "kq_mesh.create_torus",
      "kq_mesh.create_trefoil_knot",
      "kq_mesh.create_triangle",
      "kq_mesh.do_linear_tweening",
      "kq_mesh.get_face_vertex_indices",
      "kq_mesh.get_vertex_absolute_position",
      "kq_mesh.get_vertex_attrib_element",
      "kq_mesh.get_vertex_color",
      "kq_mesh.get_vertex_normal",
      "kq_mesh.get_vertex_position",
      "kq_mesh.get_vertex_tangent",
      "kq_mesh.get_vertex_uv",
      "kq_mesh.instancing_init",
      "kq_mesh.instancing_set_axis_angle",
      "kq_mesh.instancing_set_color",
      "kq_mesh.instancing_set_num_instances_to_render",
      "kq_mesh.instancing_set_orientation",
      "kq_mesh.instancing_set_orientation_v2",
      "kq_mesh.instancing_set_position",
      "kq_mesh.instancing_set_position_v2",
      "kq_mesh.instancing_set_scale",
      "kq_mesh.resize_box",
      "kq_mesh.resize_plane",
      "kq_mesh.resize_quad",
      "kq_mesh.ribbon_create",
      "kq_mesh.ribbon_add_point",
      "kq_mesh.ribbon_set_cross_vector",
      "kq_mesh.set_face_vertex_indices",
      "kq_mesh.set_vertex_alloc_params",
      "kq_mesh.set_vertex_alloc_params_v2",
      "kq_mesh.set_vertex_alloc_params_separate_vertex_arrays",
      "kq_mesh.set_vertex_attrib_element",
      "kq_mesh.set_vertex_color",
      "kq_mesh.set_vertex_normal",
      "kq_mesh.set_vertex_position",
      "kq_mesh.set_vertex_tangent",
      "kq_mesh.set_vertex_uv",
      "kq_mesh.set_vertices_color",
      "kq_mesh.voxelize"}},
};

class LuaLibsListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
        log.clear();
    }
    void TearDown() override { lua_close(state); }

    std::vector<std::string> listing(const char* library, int style)
    {
        log.clear();
        qoz::lua_libs_dump_functions("kq_", library, style);
        return log.lines();
    }

    LogCapture log;
    lua_State* state = nullptr;
};

TEST_F(LuaLibsListingTest, EachLibraryHoldsItsEntriesAndListsTheNamesBeforeTheMarker)
{
    for (const Library& library : LIBRARIES) {
        SCOPED_TRACE(library.name);
        EXPECT_EQ(library.rows->count, library.entries);
        std::vector<std::string> expected;
        for (const std::string& name : library.listed)
            expected.push_back(name + "\n");
        EXPECT_EQ(listing(library.name, 0), expected);
    }
}

TEST_F(LuaLibsListingTest, EveryRowBehindTheMarkerIsCallable)
{
    for (const Library& library : LIBRARIES) {
        SCOPED_TRACE(library.name);
        const std::string table = std::string("kq_") + library.name;
        for (size_t i = 0; i < library.rows->count; ++i) {
            const char* name = library.rows->rows[i].name;
            ASSERT_NE(name, nullptr);
            lua_getglobal(state, table.c_str());
            EXPECT_EQ(lua_getfield(state, -1, name), LUA_TFUNCTION) << name;
            lua_pop(state, 2);
        }
    }
}

TEST_F(LuaLibsListingTest, OtherStylesWrapEachName)
{
    struct Case {
        const char* library;
        int style;
        size_t line;
        const char* text;
    };
    const Case cases[] = {
        {"window", 1, 4, "kq_window.timer_reset()\n"},
        {"input", 2, 0, "<li>kq_input.keyboard_clear_key_buffer()</li>\n"},
        {"node", 3, 7,
         "<li><a href=\"scripting_node.php#set_name\">kq_node.set_name()</a></li>\n"},
        {"camera", 3, 37,
         "<li><a href=\"scripting_camera.php#update_persp_v2\">kq_camera.update_persp_v2()</a>"
         "</li>\n"},
        {"texture", 1, 1, "kq_texture.reset_texture_unit()\n"},
        {"utils", 2, 35, "<li>kq_utils.stop_demo()</li>\n"},
        {"gpu_program", 1, 79, "kq_gpu_program.vk_create_from_spirv_module_file()\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const std::vector<std::string> lines = listing(c.library, c.style);
        ASSERT_GT(lines.size(), c.line);
        EXPECT_EQ(lines[c.line], c.text);
    }
}

}  // namespace
