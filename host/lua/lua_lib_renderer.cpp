#include "host/lua/lua_lib_renderer.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_renderer.h"
#include "host/capi/capi_renderer_explicit.h"
#include "host/core/utils.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FlagIfOne;
using binding::Floats;
using binding::In;
using binding::IntIfNumber;
using binding::Ints;
using binding::Out;
using binding::OutFrom;
using binding::StringOnly;
using binding::TextOut;

namespace {

// The texts' buffer: the script API copies at most 127 characters into it.
constexpr int TEXT_BUFFER = 128;
using Info = TextOut<TEXT_BUFFER>;

// Every row but the `_ptr` ones works on the current window; none takes a window id.
constexpr auto set_vsync = on_window<QOZ_C_Renderer_SetVsync>;
constexpr auto wireframe = on_window<qoz_renderer_wireframe>;
// A preset is a name only when the script gave a text: the number 5 sets nothing.
constexpr auto blending = lua_if_string<on_window<qoz_renderer_do_blending>>;

// ---- Explicit-API objects: the OpenGL renderer creates none ----

// A resource adder that writes nothing (no such buffer, texture or target) leaves this preset.
using ResourceIndex = OutFrom<unsigned long, 4294967295ul>;
// The Vulkan texts: names of extensions in 128 bytes, of GPUs in 64.
using VulkanName = TextOut<64>;

constexpr auto command_list_kill = on_window<qoz_renderer_command_list_kill>;
constexpr auto command_list_open = on_window<qoz_renderer_command_list_open>;
constexpr auto command_list_close = on_window<qoz_renderer_command_list_close>;
constexpr auto command_list_execute = on_window<qoz_renderer_command_list_execute>;
constexpr auto command_list_reset = on_window<qoz_renderer_command_list_reset>;
constexpr auto execute_secondary_cmd = on_window<qoz_renderer_command_list_execute_secondary_cmd>;
constexpr auto render_pass_begin = on_window<qoz_renderer_command_list_render_pass_begin>;
constexpr auto render_pass_end = on_window<qoz_renderer_command_list_render_pass_end>;
constexpr auto render_pass_begin_v2 = on_window<qoz_renderer_command_list_render_pass_begin_v2>;
constexpr auto sampler_bind_root = on_window<qoz_renderer_texture_sampler_d3d12_bind_root>;

// Kept for old scripts: it names the old entry under the default prefix, whatever the prefix.
constexpr char PIPELINE_BARRIER_WARNING[] =
    "kq_renderer.command_list_pipeline_barrier() is DEPRECATED.";

}  // namespace

int LuaLibQozRenderer::gl_render_test_triangle(lua_State*) { return 0; }

int LuaLibQozRenderer::vk_command_list_pipeline_barrier(lua_State*)
{
    Utils::tracef_warning("%s", PIPELINE_BARRIER_WARNING);
    return 0;
}

const luaL_Reg LuaLibQozRenderer::ROWS[] = {
    {"get_api_name", on_window<qoz_renderer_get_api_name, Info>},
    {"get_type", on_window<qoz_renderer_get_type>},
    {"enable_state", on_window<qoz_renderer_enable_state>},
    {"disable_state", on_window<qoz_renderer_disable_state>},
    {"get_opengl_error", on_window<qoz_renderer_get_opengl_error>},
    {"opengl_error_code_to_str",
     on_window<qoz_renderer_get_opengl_error_code_str, In<int>, Info, Fixed<TEXT_BUFFER>>},
    {"set_vsync", set_vsync},
    {"vsync", set_vsync},
    // The renderer does not report the swap interval: scripts test for -1.
    {"get_vsync", on_window<qoz_renderer_get_vsync, OutFrom<int, -1>>},
    {"delay_before_swap_nv", result_on_window<qoz_c_renderer_delay_before_swap_nv>},
    {"point", on_window<qoz_renderer_point>},
    {"wireframe", wireframe},
    {"line", wireframe},
    {"solid", on_window<qoz_renderer_solid>},
    {"set_viewport", on_window<QOZ_C_Renderer_SetViewport>},
    {"set_scissor", on_window<QOZ_C_Renderer_SetScissor>},
    {"set_viewport_scissor", on_window<QOZ_C_Renderer_SetViewportScissor>},
    {"set_scissor_state", on_window<QOZ_C_Renderer_SetScissorState>},
    {"clear_color_buffer", on_window<QOZ_C_Renderer_ClearColorBuffer>},
    {"clear_depth_buffer", on_window<QOZ_C_Renderer_ClearDepthBuffer>},
    {"clear_color_depth_buffers", on_window<QOZ_C_Renderer_ClearColorDepthBuffers>},
    {"clear_stencil_buffer", on_window<qoz_renderer_clear_stencil_buffer>},
    {"clear_color_depth_stencil_buffers",
     on_window<qoz_renderer_clear_color_depth_stencil_buffers>},
    {"set_depth_test_state", on_window<QOZ_C_Renderer_SetDepthTestState>},
    {"set_depth_test_func", on_window<QOZ_C_Renderer_SetDepthTestFunc>},
    {"set_depth_buffer_writing_state", on_window<qoz_renderer_set_depth_buffer_writing_state>},
    {"rasterizer_set_ccw", on_window<qoz_renderer_rasterizer_set_ccw>},
    {"rasterizer_set_msaa_state", on_window<qoz_renderer_rasterizer_set_msaa_state>},
    {"rasterizer_set_cull_state", on_window<QOZ_C_Renderer_Rasterizer_SetCullState>},
    {"rasterizer_set_cull_face", on_window<QOZ_C_Renderer_Rasterizer_SetCullFace>},
    {"rasterizer_set_polygon_mode", on_window<qoz_renderer_rasterizer_set_polygon_mode>},
    {"rasterizer_apply_states", on_window<qoz_renderer_rasterizer_apply_states>},
    {"ccw", on_window<qoz_renderer_set_ccw>},
    {"msaa", on_window<qoz_renderer_enable_msaa>},
    {"blending", blending},
    {"blending_on", blending},
    {"blending_off", on_window<qoz_renderer_blending_off>},
    {"set_blending_state", on_window<QOZ_C_Renderer_SetBlendingState>},
    {"set_blending_factors", on_window<QOZ_C_Renderer_SetBlendingFactors>},
    {"update_fixed_mvp_matrices",
     on_window<qoz_renderer_update_fixed_mvp_matrices, In<int>, Fixed<1>, Fixed<1>>},
    {"get_api_version_major", on_window<qoz_renderer_get_api_version_major>},
    {"get_api_version_minor", on_window<qoz_renderer_get_api_version_minor>},
    {"get_api_version", on_window<qoz_renderer_get_api_version, Info>},
    {"get_renderer_model", on_window<qoz_renderer_get_renderer_model, Info>},
    {"get_renderer_vendor", on_window<qoz_renderer_get_renderer_vendor, Info>},
    {"get_shading_language_version", on_window<qoz_renderer_get_shading_language_version, Info>},
    {"is_opengl_es", result_on_window<qoz_renderer_is_opengl_es>},
    {"get_num_opengl_extensions", on_window<qoz_renderer_get_num_opengl_extensions>},
    {"get_opengl_extension", on_window<qoz_renderer_get_opengl_extension, In<unsigned long>, Info>},
    // A number names no extension: 0 without asking the renderer.
    {"check_opengl_extension",
     lua_if_string<on_window<qoz_renderer_check_opengl_extension>, 1>},
    {"set_texture2d_state", on_window<qoz_renderer_set_texture2d_state>},
    {"display_progress_bar", on_window<qoz_renderer_display_progress_bar>},
    {"get_gpu_memory_total_available_kb_nv",
     on_window<qoz_renderer_get_gpu_memory_total_available_kb_nv>},
    {"get_gpu_memory_current_available_kb_nv",
     on_window<qoz_renderer_get_gpu_memory_current_available_kb_nv>},
    {"get_gpu_memory_usage_kb_nv", on_window<qoz_renderer_get_gpu_memory_usage_kb_nv>},
    {"get_gpu_free_texture_memory_kb_amd",
     on_window<qoz_renderer_get_gpu_free_texture_memory_kb_amd>},
    {"get_gpu_free_vbo_memory_kb_amd", on_window<qoz_renderer_get_gpu_free_vbo_memory_kb_amd>},
    {"get_gpu_free_renderbuffer_memory_kb_amd",
     on_window<qoz_renderer_get_gpu_free_renderbuffer_memory_kb_amd>},
    {"get_gpu_memory_total_available_kb_amd",
     on_window<qoz_renderer_get_gpu_memory_total_available_kb_amd>},
    {"get_gpu_memory_usage_kb_amd", on_window<qoz_renderer_get_gpu_memory_usage_kb_amd>},
    {"get_num_gpus_amd", on_window<qoz_renderer_get_num_gpus_amd>},
    {"set_depth_bias_factors", on_window<qoz_renderer_set_depth_bias_factors>},
    {"set_depth_bias_state", on_window<qoz_renderer_set_depth_bias_state>},
    {"shadow_mapping_prepare_light_pass",
     on_window<qoz_renderer_shadow_mapping_prepare_light_pass>},
    {"shadow_mapping_finish_light_pass", on_window<qoz_renderer_shadow_mapping_finish_light_pass>},
    {"shadow_mapping_enable_zpass_states",
     on_window<qoz_renderer_shadow_mapping_enable_zpass_states>},
    {"shadow_mapping_disable_zpass_states",
     on_window<qoz_renderer_shadow_mapping_disable_zpass_states>},
    {"shadow_mapping_enable_zpass_states_v2",
     on_window<qoz_renderer_shadow_mapping_enable_zpass_states_v2>},
    {"shadow_mapping_disable_zpass_states_v2",
     on_window<qoz_renderer_shadow_mapping_disable_zpass_states_v2>},
    {"force_buffer_object_usage", on_window<qoz_renderer_force_buffer_object_usage>},
    {"get_virtual_screen", on_window<qoz_renderer_get_virtual_screen>},
    {"set_virtual_screen", on_window<qoz_renderer_set_virtual_screen>},
    {"get_num_virtual_screens", on_window<qoz_renderer_get_num_virtual_screens>},
    {"update_virtual_screen", on_window<qoz_renderer_update_virtual_screen_ctx>},
    {"memory_barrier", on_window<qoz_renderer_memory_barrier>},
    {"get_num_capabilities", on_window<qoz_renderer_get_num_capabilities>},
    {"get_capability_name", on_window<qoz_renderer_get_capability_name, In<unsigned long>, Info>},
    {"check_capability", result_on_window<qoz_renderer_check_capability>},
    {"get_capability_4i", on_window<qoz_renderer_get_capability_4i>},
    {"query_create", lua_fn_creator<qoz_renderer_query_create, CurrentWindow>},
    {"query_kill", on_window<qoz_renderer_query_kill>},
    {"query_start", on_window<qoz_renderer_query_start>},
    {"query_stop", on_window<qoz_renderer_query_stop>},
    {"query_is_available", on_window<qoz_renderer_query_is_available>},
    {"query_get", on_window<qoz_renderer_query_get>},
    {"gpu_timer_start", lua_fn_creator<qoz_renderer_gpu_timer_start, CurrentWindow>},
    {"gpu_timer_stop", on_window<qoz_renderer_gpu_timer_stop>},
    {"gpu_timer_read", on_window<qoz_renderer_gpu_timer_read>},
    {"set_clip_control", on_window<qoz_renderer_set_clip_control>},
    {"set_depth_range_f", on_window<qoz_renderer_set_depth_range_f>},
    {"clear_depth_f", on_window<qoz_renderer_clear_depth_f>},
    {"set_depth_bounds", on_window<qoz_renderer_set_depth_bounds>},
    {"tessellation_set_num_patch_vertices",
     on_window<qoz_renderer_tessellation_set_num_patch_vertices>},
    {"draw_points", on_window<qoz_renderer_draw_points>},
    {"draw_lines", on_window<qoz_renderer_draw_lines>},
    {"draw_triangles", on_window<qoz_renderer_draw_triangles>},
    {"draw_primitives", on_window<qoz_renderer_draw_primitives>},
    {"light_model_double_side", on_window<qoz_renderer_light_model_double_side>},
    {"light_set_ambient", on_window<qoz_renderer_light_set_ambient, In<unsigned int>, Floats<4>>},
    {"light_set_diffuse", on_window<qoz_renderer_light_set_diffuse, In<unsigned int>, Floats<4>>},
    {"light_set_specular",
     on_window<qoz_renderer_light_set_specular, In<unsigned int>, Floats<4>>},
    {"light_set_position",
     on_window<qoz_renderer_light_set_position, In<unsigned int>, Floats<4>>},
    {"material_set_ambient", on_window<qoz_renderer_material_set_ambient, Floats<4>>},
    {"material_set_diffuse", on_window<qoz_renderer_material_set_diffuse, Floats<4>>},
    {"material_set_specular", on_window<qoz_renderer_material_set_specular, Floats<4>>},
    {"material_set_shininess", on_window<qoz_renderer_material_set_shininess>},
    {"vk_descriptorset_create", on_window<qoz_renderer_descriptorset_create>},
    {"vk_descriptorset_kill", on_window<qoz_renderer_descriptorset_kill>},
    {"vk_descriptorset_bind", on_window<qoz_renderer_descriptorset_bind>},
    {"vk_descriptorset_build", on_window<qoz_renderer_descriptorset_build>},
    {"vk_descriptorset_update", on_window<qoz_renderer_descriptorset_update>},
    {"vk_descriptorset_add_resource_gpu_buffer",
     on_window<qoz_renderer_descriptorset_add_resource_gpu_buffer, In<int>, In<int>,
               In<unsigned long>, In<int>, ResourceIndex>},
    {"vk_descriptorset_update_resource_gpu_buffer",
     on_window<qoz_renderer_descriptorset_update_resource_gpu_buffer>},
    {"vk_descriptorset_add_resource_texture",
     on_window<qoz_renderer_descriptorset_add_resource_texture, In<int>, In<int>, In<int>,
               In<unsigned long>, In<int>, ResourceIndex>},
    {"vk_descriptorset_update_resource_texture",
     on_window<qoz_renderer_descriptorset_update_resource_texture>},
    {"vk_descriptorset_add_resource_rt_color",
     on_window<qoz_renderer_descriptorset_add_resource_rt_color, In<int>, In<int>,
               In<unsigned long>, In<int>, In<unsigned long>, In<int>, ResourceIndex>},
    {"vk_descriptorset_update_resource_rt_color",
     on_window<qoz_renderer_descriptorset_update_resource_rt_color>},
    {"vk_descriptorset_add_push_constant_range",
     on_window<qoz_renderer_descriptorset_add_push_constant_range>},
    {"vk_descriptorset_push_constant_1f", on_window<qoz_renderer_descriptorset_push_constant_1f>},
    {"vk_descriptorset_push_constant_4f",
     on_window<qoz_renderer_descriptorset_push_constant_4f, In<int>, Floats<4>>},
    {"vk_descriptorset_push_constant_4x4f",
     on_window<qoz_renderer_descriptorset_push_constant_4x4f, In<int>, Floats<16>>},
    {"vk_descriptorset_push_constant_1i", on_window<qoz_renderer_descriptorset_push_constant_1i>},
    {"vk_descriptorset_push_constant_4i",
     on_window<qoz_renderer_descriptorset_push_constant_4i, In<int>, Ints<4>>},
    {"vk_descriptorset_push_constant_object_matrix",
     on_window<qoz_renderer_descriptorset_push_constant_object_matrix>},
    {"vk_descriptorset_push_constant_camera_view_matrix",
     on_window<qoz_renderer_descriptorset_push_constant_camera_view_matrix>},
    {"vk_descriptorset_push_constant_camera_projection_matrix",
     on_window<qoz_renderer_descriptorset_push_constant_camera_projection_matrix>},
    {"vk_pipeline_state_build", result_on_window<qoz_renderer_pipeline_state_build>},
    {"vk_pipeline_state_build_v3", result_on_window<qoz_renderer_pipeline_state_build_v3>},
    {"pipeline_state_bind", on_window<qoz_renderer_pipeline_state_bind>},
    {"pipeline_state_create", creator_on_window<qoz_renderer_pipeline_state_create>},
    {"pipeline_state_kill", on_window<qoz_renderer_pipeline_state_kill>},
    {"pipeline_state_build",
     result_on_window<qoz_renderer_pipeline_state_build, In<int>, Fixed<0>>},
    // Attribute names only from texts: a number passes no name.
    {"pipeline_state_set_attrib_4i",
     on_window<qoz_renderer_pipeline_state_set_attrib_4i, In<int>, StringOnly>},
    {"pipeline_state_set_attrib_4f",
     on_window<qoz_renderer_pipeline_state_set_attrib_4f, In<int>, StringOnly>},
    {"wait_for_gpu", on_window<qoz_renderer_wait_for_gpu_completion>},
    // The type only from a number: a numeric text is no type.
    {"command_list_create",
     creator_on_window<qoz_renderer_command_list_create, Out<int>, IntIfNumber<0>>},
    {"command_list_kill", command_list_kill},
    {"command_list_set_current", on_window<qoz_renderer_command_list_set_current>},
    {"command_list_open", command_list_open},
    {"command_list_close", command_list_close},
    {"command_list_frame_begin", on_window<qoz_renderer_command_list_frame_begin>},
    {"command_list_frame_end", on_window<qoz_renderer_command_list_frame_end>},
    {"command_list_execute", command_list_execute},
    {"command_list_create_bundle",
     creator_on_window<qoz_renderer_command_list_create, Out<int>, Fixed<1>>},
    {"command_list_bundle_begin", on_window<qoz_renderer_command_list_bundle_begin>},
    {"command_list_bundle_end", on_window<qoz_renderer_command_list_bundle_end>},
    {"vk_command_list_execute_secondary_cmd", execute_secondary_cmd},
    {"vk_command_list_execute_all_secondary_cmds",
     on_window<qoz_renderer_command_list_execute_all_secondary_cmds>},
    {"vk_command_list_render_pass_begin", render_pass_begin},
    {"vk_command_list_render_pass_end", render_pass_end},
    {"vk_command_list_render_pass_begin_v2", render_pass_begin_v2},
    {"vk_swapchain_get_buffer_count", on_window<qoz_renderer_swapchain_get_buffer_count>},
    {"vk_swapchain_get_current_buffer_index",
     on_window<qoz_renderer_swapchain_get_current_buffer_index>},
    {"vk_instance_get_num_extensions", on_window<qoz_vk_instance_get_num_extensions>},
    {"vk_instance_get_extension_name",
     on_window<qoz_vk_instance_get_extension_name, In<unsigned long>, Info>},
    {"vk_get_num_gpus", on_window<qoz_vk_get_num_gpus>},
    {"vk_gpu_get_name", on_window<qoz_vk_gpu_get_name, In<unsigned long>, VulkanName>},
    {"vk_gpu_get_device_id", on_window<qoz_vk_gpu_get_device_id>},
    {"vk_gpu_get_num_extensions", on_window<qoz_vk_gpu_get_num_extensions>},
    {"vk_gpu_get_extension_name",
     on_window<qoz_vk_gpu_get_extension_name, In<unsigned long>, In<unsigned long>, Info>},
    {"vk_gpu_get_api_version", on_window<qoz_vk_gpu_get_api_version>},
    {"texture_sampler_create", creator_on_window<qoz_renderer_texture_sampler_create>},
    {"texture_sampler_kill", on_window<qoz_renderer_texture_sampler_kill>},
    {"texture_sampler_bind", on_window<qoz_renderer_texture_sampler_bind>},
    {"d3d12_texture_sampler_bind_root", sampler_bind_root},
    {"d3d12_bind_framebuffer", on_window<qoz_renderer_d3d12_bind_framebuffer>},
    {"d3d12_set_graphics_root_constant_u32",
     on_window<qoz_renderer_d3d12_set_graphics_root_constant_u32>},
    {"d3d12_font_create", creator_on_window<qoz_renderer_d3d12_font_create>},
    // The text only from a text: anything else passes none.
    {"d3d12_font_add_text",
     on_window<qoz_renderer_d3d12_add_text, In<int>, In<float>, In<float>, In<float>, In<float>,
               In<float>, In<float>, StringOnly>},
    {"d3d12_font_reset_all_text_counters",
     on_window<qoz_renderer_d3d12_font_reset_all_text_counters>},
    {"d3d12_font_reset_text_counter", on_window<qoz_renderer_d3d12_font_reset_text_counter>},
    {"_stop_dump_", _stop_dump_},
    {"osd_init", result_on_window<qoz_renderer_evga_osd_init>},
    {"osd_terminate", on_window<qoz_renderer_evga_osd_terminate>},
    {"osd_text_reset", on_window<qoz_renderer_evga_osd_text_reset>},
    {"osd_text2d", on_window<qoz_renderer_evga_osd_text2d>},
    {"osd_draw_font", on_window<qoz_renderer_evga_osd_draw_font>},
    {"osd_draw_triangle", on_window<qoz_renderer_evga_osd_draw_traingle>},
    {"set_current_gpu", on_window<qoz_renderer_set_current_renderer_gpu>},
    {"get_current_gpu", on_window<qoz_renderer_get_current_renderer_gpu>},
    // Work-arounds go off for any state but exactly 1.
    {"enable_gpu_bugfixes",
     on_window<qoz_renderer_enable_gpu_bugfixes, In<const char*>, FlagIfOne>},
    {"back_face_culling", on_window<qoz_renderer_back_face_culling>},
    {"front_face_culling", on_window<qoz_renderer_front_face_culling>},
    {"gl_render_test_triangle", gl_render_test_triangle},
    {"get_max_subroutines", on_window<qoz_renderer_get_max_subroutines>},
    {"get_max_vertex_attribs", on_window<qoz_renderer_get_max_vertex_attribs>},
    {"set_viewport_scissor_ptr", lua_fn<QOZ_C_Renderer_SetViewportScissor_ptr>},
    {"set_scissor_ptr", lua_fn<QOZ_C_Renderer_SetScissor_ptr>},
    {"set_viewport_ptr", lua_fn<QOZ_C_Renderer_SetViewport_ptr>},
    {"clear_color_buffer_ptr", lua_fn<QOZ_C_Renderer_ClearColorBuffer_ptr>},
    {"clear_depth_buffer_ptr", lua_fn<QOZ_C_Renderer_ClearDepthBuffer_ptr>},
    {"clear_color_depth_buffers_ptr", lua_fn<QOZ_C_Renderer_ClearColorDepthBuffers_ptr>},
    {"set_depth_test_state_ptr", lua_fn<QOZ_C_Renderer_SetDepthTestState_ptr>},
    {"rasterizer_set_polygon_mode_ptr", lua_fn<qoz_renderer_rasterizer_set_polygon_mode_ptr>},
    {"rasterizer_apply_states_ptr", lua_fn<qoz_renderer_rasterizer_apply_states_ptr>},
    {"update_fixed_mvp_matrices_ptr",
     lua_fn<qoz_renderer_update_fixed_mvp_matrices_ptr, In<void*>, In<void*>, Fixed<1>, Fixed<1>>},
    {"set_texture2d_state_ptr", lua_fn<qoz_renderer_set_texture2d_state_ptr>},
    {"set_blending_state_ptr", lua_fn<QOZ_C_Renderer_SetBlendingState_ptr>},
    {"set_blending_factors_ptr", lua_fn<QOZ_C_Renderer_SetBlendingFactors_ptr>},
    {"texture_sampler_d3d12_bind_root", sampler_bind_root},
    {"vk_render_pass_begin", render_pass_begin},
    {"vk_render_pass_end", render_pass_end},
    {"vk_render_pass_begin_v2", render_pass_begin_v2},
    {"vk_render_pass_begin_v3",
     on_window<qoz_renderer_command_list_render_pass_begin_v3, In<int>, Floats<5>>},
    {"vk_command_buffer_create", creator_on_window<qoz_renderer_vk_command_buffer_create>},
    {"vk_command_buffer_kill", command_list_kill},
    {"vk_command_buffer_begin", command_list_open},
    {"vk_command_buffer_end", command_list_close},
    {"vk_command_buffer_reset", command_list_reset},
    {"vk_command_buffer_execute", command_list_execute},
    {"vk_command_buffer_execute_secondary_cmd", execute_secondary_cmd},
    {"command_list_reset", command_list_reset},
    {"vk_command_list_pipeline_barrier", vk_command_list_pipeline_barrier},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_renderer = {LuaLibQozRenderer::ROWS,
                                     std::size(LuaLibQozRenderer::ROWS) - 1};

}  // namespace qoz
