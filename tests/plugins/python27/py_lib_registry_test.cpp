// Registration of the Python modules: the 36 modules under a prefix, registering again, a
// second prefix, a module that cannot be made, and each filled module's methods in order.
#include "plugins/python27/py_lib_registry.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/foundation/log_mgr.h"
#include "host/core/utils.h"
#include "plugins/python27/py_lib_app.h"
#include "plugins/python27/py_lib_asus_aura.h"
#include "plugins/python27/py_lib_audio.h"
#include "plugins/python27/py_lib_av.h"
#include "plugins/python27/py_lib_camera.h"
#include "plugins/python27/py_lib_font.h"
#include "plugins/python27/py_lib_gpu_buffer.h"
#include "plugins/python27/py_lib_gpu_program.h"
#include "plugins/python27/py_lib_gpumon.h"
#include "plugins/python27/py_lib_imagemagick.h"
#include "plugins/python27/py_lib_imgui.h"
#include "plugins/python27/py_lib_input.h"
#include "plugins/python27/py_lib_leap.h"
#include "plugins/python27/py_lib_light.h"
#include "plugins/python27/py_lib_logiled.h"
#include "plugins/python27/py_lib_material.h"
#include "plugins/python27/py_lib_mesh.h"
#include "plugins/python27/py_lib_model.h"
#include "plugins/python27/py_lib_node.h"
#include "plugins/python27/py_lib_nvg.h"
#include "plugins/python27/py_lib_object.h"
#include "plugins/python27/py_lib_opencl.h"
#include "plugins/python27/py_lib_physx3.h"
#include "plugins/python27/py_lib_polyline.h"
#include "plugins/python27/py_lib_ps.h"
#include "plugins/python27/py_lib_quorv.h"
#include "plugins/python27/py_lib_render_target.h"
#include "plugins/python27/py_lib_renderer.h"
#include "plugins/python27/py_lib_rpi.h"
#include "plugins/python27/py_lib_skybox.h"
#include "plugins/python27/py_lib_sqlite3.h"
#include "plugins/python27/py_lib_texture.h"
#include "plugins/python27/py_lib_utils.h"
#include "plugins/python27/py_lib_vertex_pool.h"
#include "plugins/python27/py_lib_vr.h"
#include "plugins/python27/py_lib_window.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_lib_registry_test {

using py_outcome::outcome_of;
using PyLibRegistryTest = py_outcome::PyModulesTest;

// The modules in registration order, written out from the module table.
const char* const MODULES[] = {
    "kq_camera", "kq_gpu_program", "kq_input",      "kq_material",    "kq_mesh",
    "kq_model",  "kq_node",        "kq_object",     "kq_render_target", "kq_renderer",
    "kq_texture", "kq_utils",      "kq_vertex_pool", "kq_window",     "kq_app",
    "kq_opencl", "kq_polyline",    "kq_quorv",      "kq_skybox",      "kq_ps",
    "kq_physx3", "kq_light",       "kq_gpumon",     "kq_audio",       "kq_gpu_buffer",
    "kq_leap",   "kq_av",          "kq_nvg",        "kq_font",        "kq_logiled",
    "kq_rpi",    "kq_vr",          "kq_imgui",      "kq_asus_aura",   "kq_imagemagick",
    "kq_sqlite3",
};

// The module names as one Python list, with `prefix` in place of "kq_".
std::string module_list(const std::string& prefix)
{
    std::string list = "[";
    for (const char* name : MODULES)
        list += "'" + prefix + std::string(name).substr(3) + "', ";
    return list + "]";
}

bool register_all(const char* prefix)
{
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::py_register_all_libs(prefix);
    PyGILState_Release(state);
    return registered;
}

TEST_F(PyLibRegistryTest, AllThirtySixModulesImportUnderTheDefaultPrefix)
{
    ASSERT_EQ(std::size(MODULES), 36u);
    EXPECT_EQ(outcome_of("[__import__(name).__name__ for name in " + module_list("kq_") + "] == " +
                         module_list("kq_")),
              "True");
}

TEST_F(PyLibRegistryTest, ANullPrefixRegistersTheDefaultNamesAgainInTheSameModules)
{
    ASSERT_TRUE(python_test::run("import kq_window\n"
                                 "window_module = kq_window\n"
                                 "old_getsize = kq_window.getsize\n"));
    ASSERT_TRUE(register_all(nullptr));
    EXPECT_EQ(outcome_of("__import__('kq_window') is window_module"), "True");
    // The functions are set again: the new ones replace the old.
    EXPECT_EQ(outcome_of("kq_window.getsize is not old_getsize"), "True");
    EXPECT_EQ(outcome_of("kq_window.getsize(999)"), "(0, 0)");
}

TEST_F(PyLibRegistryTest, ASecondPrefixAddsItsOwnModules)
{
    ASSERT_TRUE(register_all("second_"));
    EXPECT_EQ(outcome_of("[__import__(name).__name__ for name in " + module_list("second_") +
                         "] == " + module_list("second_")),
              "True");
    EXPECT_EQ(outcome_of("__import__('second_window') is not __import__('kq_window')"), "True");
    EXPECT_EQ(outcome_of("__import__('second_window').getsize(999)"), "(0, 0)");
}

PyObject* answer_first(PyObject*, PyObject*) { return PyLong_FromLong(1); }
PyObject* answer_second(PyObject*, PyObject*) { return PyLong_FromLong(2); }

PyMethodDef FIRST_ROWS[] = {
    {"answer", answer_first, METH_VARARGS, ""},
    {"only_first", answer_first, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};
PyMethodDef SECOND_ROWS[] = {
    {"answer", answer_second, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

bool register_rows(const char* prefix, const char* name, PyMethodDef* rows)
{
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::QOZ_Python_Register_lib(prefix, name, rows);
    PyGILState_Release(state);
    return registered;
}

// A script that imported the module before keeps it and sees the new functions.
TEST_F(PyLibRegistryTest, RegisteringAgainReplacesFunctionsOfTheSameModule)
{
    ASSERT_TRUE(register_rows("test_", "again", FIRST_ROWS));
    ASSERT_TRUE(python_test::run("import test_again as imported_before"));
    EXPECT_EQ(outcome_of("imported_before.answer()"), "1");
    ASSERT_TRUE(register_rows("test_", "again", SECOND_ROWS));
    EXPECT_EQ(outcome_of("imported_before.answer()"), "2");
    EXPECT_EQ(outcome_of("imported_before.only_first()"), "1");
}

void collect(const char* text, void* lines) { static_cast<std::string*>(lines)->append(text); }

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A name that is not UTF-8 cannot name a module: each module is logged and the whole
// registration answers false, with no exception left behind.
TEST_F(PyLibRegistryTest, AModuleThatCannotBeMadeIsLoggedAndFailsTheRegistration)
{
    if (!vyk::LogMgr::get()->get_default_log()) {
        ASSERT_TRUE(vyk::LogMgr::get()->start(nullptr, true));
    }
    std::string log;
    qoz::Utils::trace_install_callback(&collect, &log);
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::py_register_all_libs("\xff_");
    const bool exception_left = PyErr_Occurred() != nullptr;
    PyGILState_Release(state);
    qoz::Utils::trace_uninstall_callback();

    EXPECT_FALSE(registered);
    EXPECT_FALSE(exception_left);
    EXPECT_EQ(count_of(log, "cannot be made"), 36u) << log;
    EXPECT_NE(log.find("window cannot be made"), std::string::npos) << log;
}

// ---- Each filled module's methods, written out from the module descriptions ----

struct ModuleMethods {
    const char* module;
    const PyMethodDef* rows;
    std::vector<std::string> names;
};

std::vector<std::string> row_names(const PyMethodDef* rows)
{
    std::vector<std::string> names;
    for (const PyMethodDef* row = rows; row->ml_name; ++row)
        names.push_back(row->ml_name);
    return names;
}

std::string python_list(const std::vector<std::string>& names)
{
    std::string list = "[";
    for (const std::string& name : names)
        list += "'" + name + "', ";
    return list + "]";
}

TEST_F(PyLibRegistryTest, EachModulesMethodsComeInItsTableOrder)
{
    const ModuleMethods modules[] = {
        {"kq_window", qoz::PyLibQozWindow::ROWS,
         {"getsize", "set_alpha", "set_position", "get_position", "get_screen_size",
          "timer_reset", "timer_get_milliseconds", "timer_get_seconds",
          "keyboard_update_buffer", "keyboard_clear_buffer", "keyboard_is_key_down",
          "keyboard_is_key_down_raw"}},
        {"kq_input", qoz::PyLibQozInput::ROWS,
         {"keyboard_is_key_down", "keyboard_update_buffer", "mouse_get_button_state",
          "mouse_getpos", "mouse_get_position", "mouse_get_wheel_delta",
          "mouse_reset_wheel_delta", "mouse_show_cursor"}},
        {"kq_app", qoz::PyLibQozApp::ROWS,
         {"get_run_mode", "get_benchmark_duration", "get_mem_test_size", "get_benchmark_params",
          "get_descriptor", "get_tessellation_levels", "set_benchmark_score", "stop_demo",
          "get_benchmark_display_score_state"}},
        {"kq_font", qoz::PyLibQozFont::ROWS,
         {"create", "create_v2", "build_texture", "update_texture_2d_array_layer", "get_texture",
          "get_text_width", "text_2d", "text_2d_v2", "text_3d", "clear", "update", "render",
          "set_scale", "map_gpu_memory_for_update"}},
        {"kq_node", qoz::PyLibQozNode::ROWS,
         {"getid", "set_name", "setname", "get_name", "getname", "kill", "get_num_children",
          "get_child_by_index", "add_child", "remove_child", "set_render_state",
          "get_render_state", "set_children_render_state", "get_children_render_state"}},
        {"kq_object", qoz::PyLibQozObject::ROWS,
         {"add_material", "average_vertices_normal", "compute_faces_normal",
          "compute_vertices_normal", "copy_transform", "create", "flip_faces",
          "flip_vertex_normals", "get_absolute_orientation",
          "get_absolute_orientation_euler_angles", "get_absolute_orientation_vectors",
          "get_absolute_orientation_vector_z", "get_absolute_position", "get_distance",
          "get_material", "get_num_faces", "get_num_faces_v2", "get_num_materials",
          "get_num_vertices", "get_num_vertices_v2", "get_orientation",
          "get_orientation_euler_angles", "get_orientation_vectors", "get_orientation_vector_z",
          "get_plane_equation", "get_position", "remove_material", "remove_all_materials",
          "render", "render_geometry", "render_geometry_draw", "render_geometry_finish",
          "render_geometry_prepare", "rotate_vertices_position",
          "rotate_vertices_position_euler_xyz", "scale_vertices_position",
          "set_absolute_transform_update_mode", "set_automatic_uniform_state", "set_euler_angles",
          "set_materials_texture_unit_offset", "set_orientation", "set_orientation_v2",
          "set_position", "set_scale", "set_tessellation_state", "set_transform_order",
          "set_vertices_color", "smooth_vertices_normal", "transform_update_scale",
          "translate_vertices_position", "update_automatic_uniforms", "use_fixed_mvp_matrices",
          "display_tripod", "set_display_tripod_state", "set_tripod_size", "set_grid_params",
          "display_grid", "set_display_grid_state", "setpos", "getpos", "bounding_volume_update",
          "bounding_volume_get_center_radius", "bounding_volume_get_size",
          "bounding_volume_set_radius", "bounding_volume_set_aabb_min",
          "bounding_volume_set_aabb_max", "use_opengl21", "use_gl2_vertex_array"}},
        {"kq_camera", qoz::PyLibQozCamera::ROWS,
         {"create_persp", "create_persp_v2", "create_persp_v3", "create_perspective",
          "update_persp", "create_ortho", "create_orthographic", "update_ortho",
          "reset_reflection_matrix", "set_reflection_matrix_v1", "set_reflection_matrix_v2",
          "set_reflection_matrix_v3", "set_view_matrix_4x4", "set_projection_matrix_4x4",
          "set_viewport", "set_position", "setpos", "get_position", "set_lookat", "setlookat",
          "get_view_vector", "get_euler_angles", "get_view_quaternion", "set_upvec", "setupvec",
          "get_up_vector", "set_pitch", "set_yaw", "set_roll", "load_gl2_matrix",
          "load_fixed_mvp_matrices", "bind", "bind_v2", "set_orientation_cubemap",
          "frustum_update", "frustum_check_point", "frustum_check_sphere",
          "frustum_check_object_sphere", "frustum_check_object_aa_box"}},
        {"kq_light", qoz::PyLibQozLight::ROWS,
         {"create", "bind", "set_index", "set_ambient", "set_diffuse", "set_specular",
          "get_ambient", "get_diffuse", "get_specular"}},
        {"kq_gpu_program", qoz::PyLibQozGpuProgram::ROWS,
         {"create", "create_v2", "create_from_file", "create_from_file_v2", "create_from_file_v3",
          "create_from_shader_files", "d3d_create_from_file", "d3d_create_from_memory",
          "vk_create_from_spirv_module_file", "set_max_compiler_threads", "bind", "unbind",
          "get_shader_info_log", "get_info_log", "run_compute", "set_generic_vertex_attribs_state",
          "get_generic_vertex_attribs_state", "bind_uniforms", "uniform_1ui64_bindless_texture",
          "uniform1ui64", "gpu_uniform1i", "gpu_uniform2i", "gpu_uniform3i", "gpu_uniform4i",
          "uniform1i", "uniform2i", "uniform3i", "uniform4i", "uniform4i_array", "uniform_4x4f",
          "gpu_uniform1f", "gpu_uniform2f", "gpu_uniform3f", "gpu_uniform4f", "uniform1f",
          "uniform2f", "uniform3f", "uniform4f", "uniform4f_array", "update_mvp_matrix",
          "update_modelviewproj_matrices", "set_vertex_attrib_name", "get_vertex_attrib_name",
          "set_uniform_subroutine", "uniform_camera_matrices", "uniform_object_matrix",
          "get_interface_block_index", "get_uniform_block_size", "set_uniform_block_binding",
          "get_uniform_size_and_offset", "get_uniform_array_stride",
          "set_shader_storage_block_binding"}},
        {"kq_imgui", qoz::PyLibQozImGui::ROWS,
         {"init", "terminate", "frame_begin", "frame_end", "frame_demo",
          "frame_show_test_window", "get_version", "set_color", "set_frame_border_size",
          "set_frame_rounding", "set_window_border_size", "set_window_rounding", "window_begin",
          "window_begin_v2", "window_end", "text", "text_rgba", "text_wrapped", "columns",
          "column_next", "group_begin", "group_end", "widget", "push_item_width",
          "pop_item_width", "get_window_size", "get_window_pos_size",
          "get_content_region_available_width", "progress_bar", "checkbox", "radio_button",
          "slider_1i", "slider_1f", "slider_4f", "color_edit_rgba", "color_edit_rgba_v2",
          "color_picker_rgba", "color_picker_rgba_v2", "vslider_1i", "vslider_1f", "tree_node",
          "tree_pop", "tree_node_leaf", "tree_node_leaf_v2", "is_item_clicked",
          "is_item_hovered", "is_any_item_hovered", "is_window_hovered", "set_tooltip",
          "plotline_create", "plotline_set_value1f", "plotline_draw", "button", "tab_bar_begin",
          "tab_bar_end", "tab_bar_add", "input_text256", "input_text256_v2", "combo_box_create",
          "combo_box_add_item", "combo_box_draw", "list_box_draw", "image", "image_button",
          "set_cur_font_display_offset", "get_cur_font_display_offset", "menu_begin_main_bar",
          "menu_end_main_bar", "menu_begin_bar", "menu_end_bar", "menu_begin", "menu_end",
          "menu_item", "gizmo_begin_frame", "gizmo_set_draw_list", "gizmo_set_rect",
          "gizmo_manipulate", "gizmo_decompose_matrix_to_components",
          "gizmo_recompose_matrix_from_components", "gizmo_enable", "gizmo_is_over",
          "gizmo_is_using"}},
        {"kq_renderer", qoz::PyLibQozRenderer::ROWS,
         {"get_type", "get_api_name", "enable_state", "disable_state", "get_opengl_error",
          "opengl_error_code_to_str", "set_vsync", "vsync", "get_vsync", "delay_before_swap_nv",
          "point", "wireframe", "line", "solid", "set_viewport", "set_scissor",
          "set_viewport_scissor", "set_scissor_state", "clear_color_buffer", "clear_depth_buffer",
          "clear_color_depth_buffers", "clear_stencil_buffer", "clear_color_depth_stencil_buffers",
          "set_depth_test_state", "set_depth_test_func", "set_depth_buffer_writing_state",
          "rasterizer_set_ccw", "rasterizer_set_msaa_state", "rasterizer_set_cull_state",
          "rasterizer_set_cull_face", "rasterizer_set_polygon_mode", "rasterizer_apply_states",
          "ccw", "msaa", "blending", "blending_on", "blending_off", "set_blending_state",
          "set_blending_factors", "update_fixed_mvp_matrices", "get_api_version_major",
          "get_api_version_minor", "get_api_version", "is_opengl_es", "get_renderer_model",
          "get_renderer_vendor", "get_shading_language_version", "get_num_opengl_extensions",
          "get_opengl_extension", "check_opengl_extension", "set_texture2d_state",
          "display_progress_bar", "get_gpu_memory_total_available_kb_nv",
          "get_gpu_memory_current_available_kb_nv", "get_gpu_memory_usage_kb_nv",
          "get_gpu_free_texture_memory_kb_amd", "get_gpu_free_vbo_memory_kb_amd",
          "get_gpu_free_renderbuffer_memory_kb_amd", "get_gpu_memory_total_available_kb_amd",
          "get_gpu_memory_usage_kb_amd", "get_num_gpus_amd", "set_depth_bias_state",
          "set_depth_bias_factors", "shadow_mapping_prepare_light_pass",
          "shadow_mapping_finish_light_pass", "shadow_mapping_enable_zpass_states",
          "shadow_mapping_disable_zpass_states", "shadow_mapping_enable_zpass_states_v2",
          "shadow_mapping_disable_zpass_states_v2", "force_buffer_object_usage",
          "get_virtual_screen", "set_virtual_screen", "get_num_virtual_screens",
          "update_virtual_screen", "memory_barrier", "get_num_capabilities", "get_capability_name",
          "check_capability", "get_capability_4i", "query_create", "query_kill", "query_start",
          "query_stop", "query_is_available", "query_get", "gpu_timer_start", "gpu_timer_stop",
          "gpu_timer_read", "set_clip_control", "set_depth_range_f", "clear_depth_f",
          "set_depth_bounds", "tessellation_set_num_patch_vertices", "draw_points", "draw_lines",
          "draw_triangles", "draw_primitives", "light_model_double_side", "light_set_ambient",
          "light_set_diffuse", "light_set_specular", "light_set_position", "material_set_ambient",
          "material_set_diffuse", "material_set_specular", "material_set_shininess",
          "vk_descriptorset_create", "vk_descriptorset_kill", "vk_descriptorset_build",
          "vk_descriptorset_update", "vk_descriptorset_bind",
          "vk_descriptorset_add_resource_gpu_buffer",
          "vk_descriptorset_update_resource_gpu_buffer", "vk_descriptorset_add_resource_texture",
          "vk_descriptorset_update_resource_texture", "vk_descriptorset_add_resource_rt_color",
          "vk_descriptorset_update_resource_rt_color", "vk_descriptorset_add_push_constant_range",
          "vk_descriptorset_push_constant_1f", "vk_descriptorset_push_constant_4f",
          "vk_descriptorset_push_constant_4x4f", "vk_descriptorset_push_constant_1i",
          "vk_descriptorset_push_constant_4i", "vk_descriptorset_push_constant_object_matrix",
          "vk_descriptorset_push_constant_camera_view_matrix",
          "vk_descriptorset_push_constant_camera_projection_matrix", "vk_pipeline_state_build",
          "vk_pipeline_state_build_v3", "pipeline_state_bind", "pipeline_state_create",
          "pipeline_state_kill", "pipeline_state_build", "pipeline_state_set_attrib_4i",
          "pipeline_state_set_attrib_4f", "wait_for_gpu", "command_list_create",
          "command_list_kill", "command_list_set_current", "command_list_open",
          "command_list_close", "command_list_frame_begin", "command_list_frame_end",
          "command_list_execute", "command_list_create_bundle", "command_list_bundle_begin",
          "command_list_bundle_end", "vk_command_list_execute_secondary_cmd",
          "vk_command_list_execute_all_secondary_cmds", "vk_command_list_render_pass_begin",
          "vk_command_list_render_pass_end", "vk_command_list_render_pass_begin_v2",
          "vk_swapchain_get_buffer_count", "vk_swapchain_get_current_buffer_index",
          "vk_instance_get_num_extensions", "vk_instance_get_extension_name", "vk_get_num_gpus",
          "vk_gpu_get_name", "vk_gpu_get_device_id", "vk_gpu_get_num_extensions",
          "vk_gpu_get_extension_name", "vk_gpu_get_api_version", "texture_sampler_create",
          "texture_sampler_kill", "texture_sampler_bind", "d3d12_texture_sampler_bind_root",
          "d3d12_bind_framebuffer", "d3d12_set_graphics_root_constant_u32", "d3d12_font_create",
          "d3d12_font_add_text", "d3d12_font_reset_all_text_counters",
          "d3d12_font_reset_text_counter", "texture_sampler_d3d12_bind_root",
          "vk_command_list_pipeline_barrier"}},
        {"kq_nvg", qoz::PyLibQozNanoVG::ROWS,
         {"init", "terminate", "begin_frame", "end_frame", "load_font", "text_draw",
          "check_box_draw", "button_draw", "slider_draw", "label_draw", "window_draw",
          "window_draw_v2", "demo_draw", "demo_graph_draw", "demo_eyes_draw", "begin_path",
          "close_path", "path_winding", "move_to", "line_to", "bezier_to", "circle", "ellipse",
          "rounded_rect", "rect", "font_params", "text_params", "text", "text_bounds", "stroke",
          "fill_color", "fill_paint_linear_gradient", "fill_paint_box_gradient",
          "fill_paint_radial_gradient", "reset", "save", "restore", "reset_transform",
          "translate", "rotate", "scale"}},
        {"kq_gpu_buffer", qoz::PyLibQozGpuBuffer::ROWS,
         {"create_from_uniform_block", "create", "bind", "unbind", "bind_base", "bind_range",
          "sub_data_write_1ui", "sub_data_read_1ui", "sub_data_write_1f", "sub_data_read_1f",
          "sub_data_write_2f", "sub_data_read_2f", "sub_data_write_3f", "sub_data_read_3f",
          "sub_data_write_4f", "sub_data_read_4f", "map", "map_range", "unmap",
          "set_value_1ui64_bindless_texture", "set_value_1ui", "set_value_1f", "set_value_2f",
          "set_value_3f", "set_value_4f", "set_matrix4x4", "atomic_counter_set_value",
          "atomic_counter_get_value"}},
        {"kq_render_target", qoz::PyLibQozRenderTarget::ROWS,
         {"create", "create_v2", "create_ex", "create_ex_v2", "create_ex_v3", "create_ex_v4",
          "create_rb", "create_rb_v2", "create_depth", "create_array2d",
          "array2d_set_draw_layer", "create_cubemap", "cubemap_set_draw_face", "kill", "bind",
          "unbind", "resize", "use_with_syphon", "resolve_multisampling",
          "resolve_multisampling_v2", "apply_cmaa_intel", "alloc", "init_2d_v1",
          "d3d12_set_optimized_clear_color", "d3d12_set_texture_update_options",
          "d3d12_set_color_handle_index", "d3d12_set_depth_handle_index"}},
        {"kq_mesh", qoz::PyLibQozMesh::ROWS,
         {"alloc_mesh_data", "copy_vertex_data", "copy_face_data", "create_v2", "create_box",
          "create_cylinder", "create_disc", "create_ellipse", "create_gear", "create_icosphere",
          "create_klein_bottle", "create_lsystem", "create_parametric_sphere", "create_plane",
          "create_plane_v3", "create_platonic_solid", "create_pqtorus", "create_quad",
          "create_rock", "create_sphere", "create_subdivided_sphere", "create_terrain",
          "create_torus", "create_trefoil_knot", "create_triangle", "do_linear_tweening",
          "get_face_vertex_indices", "get_vertex_absolute_position", "get_vertex_attrib_element",
          "get_vertex_color", "get_vertex_normal", "get_vertex_position", "get_vertex_tangent",
          "get_vertex_uv", "instancing_init", "set_num_instances_to_render",
          "instancing_set_position", "instancing_set_position_v2", "instancing_set_orientation",
          "instancing_set_orientation_v2", "instancing_set_axis_angle", "instancing_set_color",
          "instancing_set_scale", "resize_box", "resize_plane", "resize_quad", "ribbon_create",
          "ribbon_add_point", "ribbon_set_cross_vector", "set_face_vertex_indices",
          "set_vertex_alloc_params", "set_vertex_alloc_params_v2", "set_vertex_attrib_element",
          "set_vertex_color", "set_vertex_normal", "set_vertex_position", "set_vertex_tangent",
          "set_vertex_uv", "set_vertices_color", "subset_init", "subset_get_num", "subset_render",
          "render_subset_geometry", "render_subset_geometry_draw", "update_box_face_uv_tiling",
          "voxelize", "create", "create_plane_v2", "create_sphere_v2", "create_torus_v2",
          "create_disc_v2", "create_pqtorus_v2", "create_terrain_v2", "create_cylinder_v2",
          "create_ellipse_v2", "update_plane_size", "update_quad_size", "update_box_size",
          "share_mesh_data", "assign_vertex_attrib_name_and_location", "init_subsets",
          "get_num_subsets", "render_subset", "user_geometry_add_vertex",
          "user_geometry_set_vertex_position", "user_geometry_set_vertex_color",
          "user_geometry_set_vertex_normal", "user_geometry_set_vertex_uv0",
          "user_geometry_add_face", "build", "init_instancing", "set_instance_position",
          "set_instance_orientation", "set_instance_color", "set_instance_scale",
          "set_vertex_alloc_params_separate_vertex_arrays"}},
        {"kq_texture", qoz::PyLibQozTexture::ROWS,
         {"bind", "bindless_make_resident", "create_1d", "create_2d", "create_2d_array",
          "create_2d_from_rt", "create_2d_v2", "create_cubemap", "create_cube_from_file",
          "create_from_file", "create_from_file_v2", "create_from_file_v3", "create_from_file_v4",
          "create_from_file_v5", "create_from_file_v6", "create_from_file_v9", "create_from_memory",
          "create_from_truetype_file", "create_from_sub_texture", "copy_sub_texture",
          "fill_with_noise", "flip_horizontal", "flip_vertical", "get_size", "get_gpu_memory_size",
          "gpu_mem_to_cpu_mem", "gpu_memory_upload", "gpu_memory_unload", "get_texel_1d",
          "get_texel_2d", "get_texel_2d_v2", "get_texel_2d_array", "get_texel_2d_array_v2",
          "image_bind", "image_unbind", "inject_opacity_map",
          "load_texture_2d_array_layer_from_file", "rt_color_bind", "rt_color_bind_v2",
          "rt_color_cubemap_bind", "rt_depth_bind", "rt_depth_cubemap_bind", "rt_rect_color_bind",
          "renderer_update", "renderer_update2d", "reset_texture_unit", "set_sampler_params",
          "set_current_image_codec", "set_texel_1d", "set_texel_2d", "set_texel_2d_array",
          "set_texel_2d_array_v2", "set_texel_2d_v2", "update_alpha_channel_binary",
          "update_alpha_channel_smooth", "update_gpu_memory_from_buffer",
          "update_gpu_memory_from_file", "upload_texture_2d_array", "write_to_file",
          "write_to_file_v2", "write_to_file_v3", "write_to_file_v4", "share_texture_data",
          "video_stream_open", "video_stream_grab_frame", "video_stream_close",
          "video_get_duration", "video_time_to_frame", "video_seek_frame_time", "video_seek_frame",
          "set_current_image_codec_name"}},
        {"kq_utils", qoz::PyLibQozUtils::ROWS,
         {"cpu_get_mem_available_size_mb", "cpu_get_mem_size_mb", "cpu_get_name",
          "cpu_get_speed_mhz", "cpu_usage_init", "cpu_usage_cleanup", "cpu_usage_update",
          "cpu_usage_get_core_count", "cpu_usage_get_physical_core_count",
          "cpu_usage_get_core_usage", "do_screenshot", "do_screenshot_v2", "do_screenshot_v3",
          "do_screenshot_v4", "drop_files_get_num_files", "drop_files_get_file_by_index",
          "exe_script", "exe_script_v2", "exe_script_v3", "set_thread_affinity_mask", "font_create",
          "font_set_viewport_info", "font_render", "font_render3d", "ftgl_font_add_text2d",
          "ftgl_font_add_text3d", "ftgl_font_clear", "ftgl_font_create", "ftgl_font_kill",
          "ftgl_font_render", "ftgl_font_texture_kill", "ftgl_font_texture_load", "get_app_version",
          "get_app_dir", "get_demo_dir", "get_lib_dir", "get_command_line", "get_elapsed_time",
          "get_os_info", "get_platform", "get_platform_name", "get_hw_platform", "get_time_step",
          "get_uptime", "grid_create", "grid_set_geometry_params", "grid_set_lines_color",
          "grid_set_main_lines_color", "grid_set_main_x_axis_color", "grid_set_main_z_axis_color",
          "grid_set_display_lines_options", "hex_color_to_rgb", "is_rpi", "is_sbc",
          "is_tinker_board", "is_64bit", "nfd_open_dialog", "nfd_save_dialog", "nfd_pick_folder",
          "open_url", "progress_bar_set", "progress_bar_inc", "random", "raycast_cast_ray",
          "raycast_cast_ray_v2", "raycast_get_ray", "raycast_get_ray_ortho_cam",
          "shared_variable_create", "shared_variable_kill", "shared_variable_is_exist",
          "shared_variable_set_value_4f", "shared_variable_get_value_4f",
          "shared_variable_set_value_str", "shared_variable_get_value_str",
          "shared_variable_create_array", "shared_variable_set_array_value_1f",
          "shared_variable_get_array_value_1f", "shared_variable_set_array_value_1i",
          "shared_variable_get_array_value_1i", "shared_variable_set_array_value_str",
          "shared_variable_get_array_value_str", "sys_exec", "thread_sleep", "trace",
          "tripod_visualizer_camera_render", "webcam_get_num", "webcam_get_name", "webcam_create",
          "webcam_kill", "webcam_start", "webcam_stop", "webcam_grab_frame",
          "webcam_get_frame_size", "webcam_update_texture", "stop_demo", "project_3d_to_2d_v1",
          "project_3d_to_2d_v2", "spline_create", "spline_add_keyframe", "spline_set_keyframe",
          "spline_get_value", "font_bm_create", "font_bm_get_charset_texture",
          "font_bm_draw_text_2d", "font_bm_draw_text_3d", "font_bm_draw_reset", "font_bm_update",
          "font_bm_render", "_read_buffer", "math_sqrt", "math_normalize_vec3", "math_length_vec3",
          "dylib_load", "dylib_unload", "dylib_start", "dylib_stop", "dylib_frame", "dylib_resize",
          "dylib_set_message", "dylib_get_message", "box_create", "box_update_size",
          "sphere_create", "sphere_update_radius", "circle_create", "circle_update_radius",
          "line_create", "line_set_start_position", "line_set_end_position", "line_set_start_color",
          "line_set_end_color", "spout_create_sender", "spout_kill_sender", "spout_send_texture",
          "spout_send_texture_rt", "spout_register_directshow_filter", "get_vertex_size",
          "tripod_visualizer_camera_render", "tripod_visualizer_object_render", "get_date_str",
          "get_scripting_libs_dir", "get_host_app_dir", "get_scenegraph_dir",
          "ftgl_font_texture_killall", "convert_file_to_bin", "set_progress_bar_percent",
          "set_progress_bar_caption", "shared_variable_set_value_4i", "shared_variable_get_value_4i"}},
        {"kq_material", qoz::PyLibQozMaterial::ROWS,
         {"create", "bind", "set_gpu_program", "get_gpu_program", "add_texture",
          "remove_texture"}},
        {"kq_model", qoz::PyLibQozModel::ROWS,
         {"create_from_file", "create_from_file_loader_3ds", "create_from_file_loader_assimp",
          "create_from_file_loader_assimp_v2", "create_from_file_loader_fbx",
          "create_from_file_loader_fbx_v2", "create_from_file_loader_obj",
          "create_from_file_loader_stl", "load_textures", "set_current_3d_obj_loader",
          "init_subsets"}},
        {"kq_skybox", qoz::PyLibQozSkybox::ROWS, {"create", "resize"}},
        {"kq_polyline", qoz::PyLibQozPolyline::ROWS,
         {"create", "create_v2", "set_vertex_position", "set_vertex_position_color",
          "set_vertex_color", "set_vertex_offsets", "set_vertex_draw_range", "wideline_create",
          "wideline_add_point", "wideline_reset_points", "wideline_set_line_width"}},
        {"kq_ps", qoz::PyLibQozParticleSystem::ROWS,
         {"create", "create_emitter_point", "create_action_gravity", "process_particles",
          "process_particle_emitters", "process_particle_actions", "update_particles_lifetime",
          "get_num_alive_particles", "emitter_set_particle_rate_and_speed",
          "emitter_set_spawn_directions", "action_set_gravity"}},
        {"kq_vertex_pool", qoz::PyLibQozVertexPool::ROWS,
         {"create", "render", "vertex_set_position", "vertex_get_position", "vertex_set_color",
          "vertex_get_color", "vb_map", "vb_unmap", "vb_set_vertex_position",
          "vb_get_vertex_position", "vb_set_vertex_color", "vb_get_vertex_color",
          "vb_set_vertex_normal", "vb_get_vertex_normal", "vb_set_vertex_tangent",
          "vb_get_vertex_tangent", "vertices_to_gpu_buffer", "vertices_from_gpu_buffer",
          "set_vertex_source", "update_vertices_position", "update_vertices_color"}},
        {"kq_physx3", qoz::PyLibQozPhysX3::ROWS,
         {"actor_add_force", "actor_add_force_at_position", "actor_apply_transform",
          "actor_get_position", "actor_get_orientation", "actor_get_sleep_threshold",
          "actor_is_sleeping", "actor_kill", "actor_put_to_sleep", "actor_set_angular_damping",
          "actor_set_angular_velocity", "actor_set_euler_angles", "actor_set_gravity_state",
          "actor_set_kinematic_state", "actor_set_kinematic_target",
          "actor_set_kinematic_target_v2", "actor_set_linear_damping",
          "actor_set_linear_velocity", "actor_set_orientation", "actor_set_position",
          "actor_set_sleep_threshold", "actor_wake_up", "cloth_add_collision_plane",
          "cloth_create_from_mesh", "cloth_is_running_on_gpu", "cloth_set_collision_sphere",
          "cloth_set_damping_coefficient", "cloth_set_drag_coefficient",
          "cloth_set_external_acceleration", "cloth_set_friction_coefficient",
          "cloth_set_gpu_state", "cloth_set_solver_frequency", "cloth_set_stiffness",
          "cloth_update_mesh_vertex_data", "cloth_update_particles_from_mesh_particles",
          "create_actor_box", "create_actor_box_v2", "create_actor_mesh", "create_actor_mesh_v2",
          "create_actor_plane", "create_actor_sphere", "create_actor_capsule", "create_material",
          "create_scene", "fetch_results", "get_physx_version", "gpu_get_clock_frequency_khz",
          "gpu_get_name", "gpu_get_num_multiprocessors", "gpu_get_total_memory_size_mb",
          "gpu_is_arch_sm_supported", "gpu_is_dedicated", "gpu_is_supported", "joint_create",
          "joint_distance_set_distances", "joint_distance_set_spring", "joint_kill",
          "joint_prismatic_set_limits", "joint_revolute_set_rotational_limits",
          "joint_set_break_force", "joint_set_motor_params", "joint_spherical_set_limit_cone",
          "particle_system_create", "particle_system_create_fluid",
          "particle_system_create_fluid_v2", "particle_system_from_vyk_ps",
          "particle_system_position_from_vertex_pool", "particle_system_position_to_vertex_pool",
          "particle_system_to_vyk_ps", "pvd_connect", "pvd_disconnect", "run_simulation",
          "run_simulation_step", "set_simulation_scales", "set_scene_gravity", "start", "stop",
          "rb_alloc_actors", "rb_free_actors", "rb_set_actor_id", "rb_set_actor_render_state",
          "rb_render_all_actors", "rb_render_all_actors_instancing", "set_gpu_mem_size_factor",
          "set_solver_iteration_counts", "set_max_depenetration_velocity",
          "set_contact_rest_offset", "particle_system_set_gpu_state", "check_results"}},
        {"kq_asus_aura", qoz::PyLibQozAsusAura::ROWS,
         {"get_num_mb_light_ctrl", "get_mb_light_ctrl_num_leds", "set_mb_mode",
          "set_mb_led_color", "get_num_gpu_light_ctrl", "get_gpu_light_ctrl_num_leds",
          "set_gpu_mode", "set_gpu_led_color"}},
        {"kq_vr", qoz::PyLibQozOpenVR::ROWS,
         {"is_initialized", "get_recommended_render_target_size", "compose", "submit",
          "get_controller_button_state", "update_controllers_state", "get_num_controllers",
          "draw_controllers", "update_controller_transform", "apply_controller_transform",
          "update_cameras", "update_cameras_v2"}},
        {"kq_logiled", qoz::PyLibQozlogitechLedSdk::ROWS,
         {"set_target", "set_lighting", "set_key_lighting", "set_pulse_lighting",
          "set_flash_lighting", "stop_effects"}},
        {"kq_audio", qoz::PyLibQozAudio::ROWS,
         {"update", "sound_create", "sound_create_v2", "sound_update_audio_data_params",
          "sound_kill", "sound_play", "sound_is_playing", "sound_set_loop_state",
          "sound_set_volume", "sound_get_volume", "sound_set_paused", "sound_get_duration_ms",
          "sound_get_position_ms", "sound_spectrum_read", "sound_spectrum_get_num_values",
          "sound_spectrum_get_value"}},
        {"kq_av", qoz::PyLibQozAV::ROWS,
         {"decoder_open", "decoder_close", "video_init_texture", "video_update_texture",
          "start_audio_video_processing", "stop_audio_video_processing", "process_frame",
          "get_streams_index", "set_volume", "pause", "reset_streams", "get_elapsed_time",
          "get_duration", "video_get_resolution", "get_num_frames", "get_codec_name"}},
        {"kq_quorv", qoz::PyLibQozQuorv::ROWS,
         {"update", "get_num_gpus", "get_gpu_fullname", "get_gpu_codename", "get_gpu_driver",
          "get_pci_identifiers", "get_gpu_cores", "get_gpu_voltage", "get_clocks", "get_usages",
          "get_fan_speed", "get_temperatures", "gpu_power_get_current_value",
          "gpu_power_get_min_max_default_values", "gpu_power_get_power_limit",
          "gpu_power_set_power_limit", "geforce_logo_is_illumination_supported",
          "geforce_logo_set_illumination", "geforce_logo_get_illumination",
          "get_all_limiting_policies"}},
        {"kq_gpumon", qoz::PyLibQozGpumon::ROWS,
         {"init", "cleanup", "get_num_gpus", "update_dynamic_data", "set_viewport",
          "set_gpu_data_color", "draw_gpu_info_simplified", "draw_gpu_data_v1",
          "draw_gpu_data_v2", "set_bkg_quad_color", "set_bkg_quad_vertex_color",
          "driver_settings_get_vsync_status", "driver_settings_set_vsync_status"}},
        {"kq_leap", qoz::PyLibQozLeapMotion::ROWS,
         {"update", "is_connected", "get_num_devices", "get_device_name", "get_num_hands",
          "get_num_fingers", "get_hand_palm_position", "get_hand_palm_normal",
          "get_hand_palm_angles", "get_finger_bone_position", "get_finger_bone_direction"}},
        {"kq_opencl", qoz::PyLibQozOpenCL::ROWS,
         {"get_num_platforms", "get_platform_info", "get_num_devices", "get_device_info",
          "get_device_type", "get_device_compute_units_info"}},
        {"kq_imagemagick", qoz::PyLibQozImageMagick::ROWS,
         {"file_ping", "file_convert", "file_resize", "file_chop", "file_crop",
          "texture_cleanup", "texture_create_from_file", "texture_constitute", "texture_read",
          "texture_write", "texture_update", "texture_negate", "texture_blur",
          "texture_quantize", "texture_posterize", "texture_chop", "texture_crop",
          "texture_resize", "texture_sepia", "texture_oil_paint", "texture_encipher",
          "texture_decipher", "texture_wave", "texture_transpose", "texture_swirl",
          "texture_spread", "texture_solarize", "texture_sketch", "texture_motion_blur",
          "texture_gaussian_blur", "texture_flip", "texture_flop", "texture_enhance",
          "texture_deskew", "texture_emboss", "texture_edge", "texture_despeckle",
          "texture_charcoal", "texture_auto_level", "texture_add_noise", "texture_sharpen"}},
        {"kq_rpi", qoz::PyLibQozRPi::ROWS,
         {"gpio_init", "gpio_get_board_info", "gpio_set_pin_mode",
          "gpio_set_pull_up_down_control", "gpio_set_pin_mode_alt", "gpio_digital_write",
          "gpio_digital_read", "gpio_analog_write", "gpio_analog_read", "gpio_pwm_write",
          "gpio_pwm_tone_write", "gpio_digital_write_byte", "gpio_set_gpio_clock",
          "gpio_set_pmw_clock", "gpio_set_pwm_range", "gpio_set_pwm_mode", "gpio_get_alt",
          "gpio_set_pad_drive", "gpio_wpi_pin_to_gpio", "gpio_phys_pin_to_gpio",
          "rgbmatrix_init", "rgbmatrix_init_v2", "rgbmatrix_terminate", "rgbmatrix_fill_u8",
          "rgbmatrix_fill_f32", "rgbmatrix_get_num_pixels", "rgbmatrix_set_pixel_u8",
          "rgbmatrix_set_pixel_f32", "rgbmatrix_set_pwmbits", "rgbmatrix_get_pwmbits",
          "rgbmatrix_set_luminance_correct", "rgbmatrix_get_luminance_correct"}},
        {"kq_sqlite3", qoz::PyLibQozSQLite3::ROWS,
         {"db_open", "db_close", "db_exec", "db_prepare", "db_finalize", "db_get_column_count",
          "db_get_column_type", "db_step", "db_column_get_text1024", "db_column_get_int",
          "db_column_get_double"}},
    };
    // Every registered module is listed, and the tables hold all their rows between them.
    size_t rows = 0;
    for (const ModuleMethods& m : modules)
        rows += m.names.size();
    EXPECT_EQ(std::size(modules), 36u);
    EXPECT_EQ(rows, 1235u);
    for (const ModuleMethods& m : modules) {
        EXPECT_EQ(row_names(m.rows), m.names) << m.module;
        for (const PyMethodDef* row = m.rows; row->ml_name; ++row) {
            EXPECT_EQ(row->ml_flags, METH_VARARGS) << m.module << "." << row->ml_name;
            EXPECT_NE(row->ml_doc, nullptr) << m.module << "." << row->ml_name;
        }
        // The module holds them, in that order, as built-in functions; a name listed twice
        // stays where its first row put it.
        EXPECT_EQ(outcome_of("[name for name, value in vars(__import__('" + std::string(m.module) +
                             "')).items() if type(value) is type(len)] == list(dict.fromkeys(" +
                             python_list(m.names) + "))"),
                  "True")
            << m.module;
    }
    EXPECT_STREQ(qoz::PyLibQozWindow::ROWS[0].ml_doc,
                 "(win3d_id) - Returns the size of a 3d window.");
    EXPECT_EQ(py_doc_texts::doc_of("window", "getsize"),
              py_doc_texts::described("window", "getsize"));
}

}  // namespace py_lib_registry_test
