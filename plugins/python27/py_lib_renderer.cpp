#include "plugins/python27/py_lib_renderer.h"

#include "host/capi/capi_renderer.h"
#include "host/capi/capi_renderer_explicit.h"
#include "host/core/utils.h"
#include "plugins/python27/py_args.h"
#include "plugins/python27/py_bind.h"
#include "plugins/python27/py_results.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::In;
using binding::Ints;
using binding::Out;
using binding::OutFrom;
using binding::TextOut;

namespace {

// The texts' buffer: the script API copies at most 127 characters into it.
constexpr int TEXT_BUFFER = 128;
using RendererText = TextOut<TEXT_BUFFER>;
// An error's name is asked for with one character less than the buffer, so it always ends.
using ErrorNameRoom = Fixed<TEXT_BUFFER - 1>;

// K after an unsigned argument that scripts give but that selects nothing: it is read (and
// refused when it is no number) like the others, then dropped. The material rows always set
// both faces, whatever it holds.
template <class K>
struct AfterUnusedUnsigned : K {
    static constexpr int width = K::width + 1;
    template <class L>
    static typename K::Value read(typename L::State state, int first)
    {
        L::arg_u32(state, first);
        return K::template read<L>(state, first + 1);
    }
};
using MaterialColour = AfterUnusedUnsigned<Colour>;
using BothFaces = Fixed<0>;

constexpr auto set_vsync = on_window<QOZ_C_Renderer_SetVsync>;
constexpr auto wireframe = on_window<qoz_renderer_wireframe>;
constexpr auto blending = on_window<qoz_renderer_do_blending>;

// Shadow-mapping rows point to the code sample that shows the passes together.
constexpr char SHADOW_SAMPLE[] = "See shadow mapping code sample.";

// ---- Explicit-API families: the OpenGL renderer answers them with fixed values ----

// A resource adder writes the index only when the buffer, texture or target exists: scripts
// test for this preset.
using ResourceIndex = OutFrom<unsigned long, 4294967295ul>;

constexpr auto sampler_bind_root = on_window<qoz_renderer_texture_sampler_d3d12_bind_root>;

// Kept for old scripts: it names the old entry under the default prefix, whatever the prefix.
constexpr char PIPELINE_BARRIER_WARNING[] =
    "kq_renderer.command_list_pipeline_barrier() is DEPRECATED.";

// The barrier is no renderer operation any more: it only warns, at every call.
PyObject* vk_command_list_pipeline_barrier(PyObject*, PyObject* args)
{
    PyArgs in(args);
    if (!in.expect_count(0))
        return nullptr;
    Utils::tracef_warning("%s", PIPELINE_BARRIER_WARNING);
    PyResults out;
    return out.finish();
}

}  // namespace

PyMethodDef PyLibQozRenderer::ROWS[] = {
    {"get_type", on_window<qoz_renderer_get_type>, METH_VARARGS, ""},
    {"get_api_name", on_window<qoz_renderer_get_api_name, RendererText>, METH_VARARGS, ""},
    {"enable_state", on_window<qoz_renderer_enable_state>, METH_VARARGS,
     "(state_name) - Enables a render state."},
    {"disable_state", on_window<qoz_renderer_disable_state>, METH_VARARGS,
     "(state_name) - Disables a render state."},
    {"get_opengl_error", on_window<qoz_renderer_get_opengl_error>, METH_VARARGS, ""},
    {"opengl_error_code_to_str",
     on_window<qoz_renderer_get_opengl_error_code_str, In<int>, RendererText, ErrorNameRoom>,
     METH_VARARGS, ""},
    {"set_vsync", set_vsync, METH_VARARGS,
     "(state) - Enables or disables the vertical synchronization."},
    {"vsync", set_vsync, METH_VARARGS,
     "(state) - Enables or disables the vertical synchronization."},
    // The swap interval is not reported by every renderer: scripts test for -1.
    {"get_vsync", on_window<qoz_renderer_get_vsync, OutFrom<int, -1>>, METH_VARARGS,
     "() - Returns the swap interval, -1 when it is not known."},
    {"delay_before_swap_nv", result_on_window<qoz_c_renderer_delay_before_swap_nv>,
     METH_VARARGS, "(delay) - Delays the next buffer swap (NVIDIA only). Returns 1 or 0."},
    {"point", on_window<qoz_renderer_point>, METH_VARARGS, "() - POINT rendering mode."},
    {"wireframe", wireframe, METH_VARARGS, "() - WIREFRAME or LINE rendering mode."},
    {"line", wireframe, METH_VARARGS, "() - WIREFRAME or LINE rendering mode."},
    {"solid", on_window<qoz_renderer_solid>, METH_VARARGS, "() - SOLID rendering mode."},
    {"set_viewport", on_window<QOZ_C_Renderer_SetViewport>, METH_VARARGS,
     "(x, y, width, height) - Sets the viewport."},
    {"set_scissor", on_window<QOZ_C_Renderer_SetScissor>, METH_VARARGS,
     "(x, y, width, height) - Sets the scissor rectangle."},
    {"set_viewport_scissor", on_window<QOZ_C_Renderer_SetViewportScissor>, METH_VARARGS,
     "(x, y, width, height) - Sets the viewport and the scissor rectangle."},
    {"set_scissor_state", on_window<QOZ_C_Renderer_SetScissorState>, METH_VARARGS,
     "(state) - Enables or disables the scissor test."},
    {"clear_color_buffer", on_window<QOZ_C_Renderer_ClearColorBuffer>, METH_VARARGS,
     "(r, g, b, a) - Clears the color buffer."},
    {"clear_depth_buffer", on_window<QOZ_C_Renderer_ClearDepthBuffer>, METH_VARARGS,
     "(depth) - Clears the depth buffer."},
    {"clear_color_depth_buffers", on_window<QOZ_C_Renderer_ClearColorDepthBuffers>,
     METH_VARARGS, "(r, g, b, a, depth) - Clears the color and depth buffers."},
    {"clear_stencil_buffer", on_window<qoz_renderer_clear_stencil_buffer>, METH_VARARGS, ""},
    {"clear_color_depth_stencil_buffers",
     on_window<qoz_renderer_clear_color_depth_stencil_buffers>, METH_VARARGS,
     "(r, g, b, a, depth, stencil) - Clears the color, depth and stencil buffers."},
    {"set_depth_test_state", on_window<QOZ_C_Renderer_SetDepthTestState>, METH_VARARGS,
     "(state) - Enables or disables the depth test."},
    {"set_depth_test_func", on_window<QOZ_C_Renderer_SetDepthTestFunc>, METH_VARARGS,
     "(func) - Sets the depth test function."},
    {"set_depth_buffer_writing_state", on_window<qoz_renderer_set_depth_buffer_writing_state>,
     METH_VARARGS, ""},
    {"rasterizer_set_ccw", on_window<qoz_renderer_rasterizer_set_ccw>, METH_VARARGS,
     "(state) - Sets counter-clockwise front faces, applied by rasterizer_apply_states()."},
    {"rasterizer_set_msaa_state", on_window<qoz_renderer_rasterizer_set_msaa_state>,
     METH_VARARGS, "(state) - Sets multisampling, applied by rasterizer_apply_states()."},
    {"rasterizer_set_cull_state", on_window<QOZ_C_Renderer_Rasterizer_SetCullState>,
     METH_VARARGS, "(state) - Sets face culling, applied by rasterizer_apply_states()."},
    {"rasterizer_set_cull_face", on_window<QOZ_C_Renderer_Rasterizer_SetCullFace>,
     METH_VARARGS, "(face) - Sets the culled face, applied by rasterizer_apply_states()."},
    {"rasterizer_set_polygon_mode", on_window<qoz_renderer_rasterizer_set_polygon_mode>,
     METH_VARARGS,
     "(face, mode) - Sets the polygon mode, applied by rasterizer_apply_states()."},
    {"rasterizer_apply_states", on_window<qoz_renderer_rasterizer_apply_states>, METH_VARARGS,
     "() - Applies the rasterizer states set so far."},
    {"ccw", on_window<qoz_renderer_set_ccw>, METH_VARARGS,
     "(state) - Sets counter-clockwise front faces at once."},
    {"msaa", on_window<qoz_renderer_enable_msaa>, METH_VARARGS,
     "(state) - Enables or disables multisampling at once."},
    {"blending", blending, METH_VARARGS, ""},
    {"blending_on", blending, METH_VARARGS, ""},
    {"blending_off", on_window<qoz_renderer_blending_off>, METH_VARARGS, ""},
    {"set_blending_state", on_window<QOZ_C_Renderer_SetBlendingState>, METH_VARARGS,
     "(state) - Enables or disables blending."},
    {"set_blending_factors", on_window<QOZ_C_Renderer_SetBlendingFactors>, METH_VARARGS,
     "(src_factor, dst_factor) - Sets the blending factors."},
    // Both the camera's projection and its view are loaded.
    {"update_fixed_mvp_matrices",
     on_window<qoz_renderer_update_fixed_mvp_matrices, In<int>, Fixed<1>, Fixed<1>>,
     METH_VARARGS,
     "(camera_id, object_id) - Updates the fixed modelview and projection matrices from a "
     "camera and an object. No GPU program is required for the rendering of the object."},
    {"get_api_version_major", on_window<qoz_renderer_get_api_version_major>, METH_VARARGS,
     "() - Returns the major version of the graphics API."},
    {"get_api_version_minor", on_window<qoz_renderer_get_api_version_minor>, METH_VARARGS,
     "() - Returns the minor version of the graphics API."},
    {"get_api_version", on_window<qoz_renderer_get_api_version, RendererText>, METH_VARARGS,
     "() - Returns the version text of the graphics API."},
    {"is_opengl_es", result_on_window<qoz_renderer_is_opengl_es>, METH_VARARGS, ""},
    {"get_renderer_model", on_window<qoz_renderer_get_renderer_model, RendererText>, METH_VARARGS,
     "() - Returns the GPU model."},
    {"get_renderer_vendor", on_window<qoz_renderer_get_renderer_vendor, RendererText>, METH_VARARGS,
     "() - Returns the GPU vendor."},
    {"get_shading_language_version",
     on_window<qoz_renderer_get_shading_language_version, RendererText>, METH_VARARGS,
     "() - Returns the version of the shading language."},
    {"get_num_opengl_extensions", on_window<qoz_renderer_get_num_opengl_extensions>,
     METH_VARARGS, "() - Returns the number of OpenGL extensions."},
    {"get_opengl_extension", on_window<qoz_renderer_get_opengl_extension, In<int>, RendererText>,
     METH_VARARGS, "(index) - Returns the name of an OpenGL extension."},
    {"check_opengl_extension", on_window<qoz_renderer_check_opengl_extension>, METH_VARARGS,
     "(name) - Returns 1 when the OpenGL extension is supported, else 0."},
    {"set_texture2d_state", on_window<qoz_renderer_set_texture2d_state>, METH_VARARGS,
     "(state) - Enables or disables fixed-function 2D texturing."},
    {"display_progress_bar", on_window<qoz_renderer_display_progress_bar>, METH_VARARGS,
     "(percent) - Draws a progress bar and shows the frame."},
    {"get_gpu_memory_total_available_kb_nv",
     on_window<qoz_renderer_get_gpu_memory_total_available_kb_nv>, METH_VARARGS,
     "() - Gets total gpu memory available (NVIDIA only) in KB."},
    {"get_gpu_memory_current_available_kb_nv",
     on_window<qoz_renderer_get_gpu_memory_current_available_kb_nv>, METH_VARARGS,
     "() - Gets current gpu memory available (NVIDIA only) in KB."},
    {"get_gpu_memory_usage_kb_nv", on_window<qoz_renderer_get_gpu_memory_usage_kb_nv>,
     METH_VARARGS, "() - Gets gpu memory usage (NVIDIA only) in KB."},
    {"get_gpu_free_texture_memory_kb_amd",
     on_window<qoz_renderer_get_gpu_free_texture_memory_kb_amd>, METH_VARARGS,
     "() - Gets free texture memory (AMD only) in KB."},
    {"get_gpu_free_vbo_memory_kb_amd", on_window<qoz_renderer_get_gpu_free_vbo_memory_kb_amd>,
     METH_VARARGS, "() - Gets free vertex buffer memory (AMD only) in KB."},
    {"get_gpu_free_renderbuffer_memory_kb_amd",
     on_window<qoz_renderer_get_gpu_free_renderbuffer_memory_kb_amd>, METH_VARARGS,
     "() - Gets free renderbuffer memory (AMD only) in KB."},
    {"get_gpu_memory_total_available_kb_amd",
     on_window<qoz_renderer_get_gpu_memory_total_available_kb_amd, In<int>>, METH_VARARGS,
     "(gpu_index) - Gets total gpu memory available (AMD only) in KB."},
    {"get_gpu_memory_usage_kb_amd", on_window<qoz_renderer_get_gpu_memory_usage_kb_amd>,
     METH_VARARGS, "() - Gets gpu memory usage (AMD only) in KB."},
    {"get_num_gpus_amd", on_window<qoz_renderer_get_num_gpus_amd>, METH_VARARGS,
     "() - Gets the number of GPUs (AMD only)."},
    {"set_depth_bias_state", on_window<qoz_renderer_set_depth_bias_state>, METH_VARARGS, ""},
    {"set_depth_bias_factors", on_window<qoz_renderer_set_depth_bias_factors>, METH_VARARGS,
     ""},
    {"shadow_mapping_prepare_light_pass",
     on_window<qoz_renderer_shadow_mapping_prepare_light_pass>, METH_VARARGS, SHADOW_SAMPLE},
    {"shadow_mapping_finish_light_pass",
     on_window<qoz_renderer_shadow_mapping_finish_light_pass>, METH_VARARGS, SHADOW_SAMPLE},
    {"shadow_mapping_enable_zpass_states",
     on_window<qoz_renderer_shadow_mapping_enable_zpass_states>, METH_VARARGS, SHADOW_SAMPLE},
    {"shadow_mapping_disable_zpass_states",
     on_window<qoz_renderer_shadow_mapping_disable_zpass_states>, METH_VARARGS, SHADOW_SAMPLE},
    {"shadow_mapping_enable_zpass_states_v2",
     on_window<qoz_renderer_shadow_mapping_enable_zpass_states_v2>, METH_VARARGS, ""},
    {"shadow_mapping_disable_zpass_states_v2",
     on_window<qoz_renderer_shadow_mapping_disable_zpass_states_v2>, METH_VARARGS, ""},
    {"force_buffer_object_usage", on_window<qoz_renderer_force_buffer_object_usage>,
     METH_VARARGS, SHADOW_SAMPLE},
    {"get_virtual_screen", on_window<qoz_renderer_get_virtual_screen>, METH_VARARGS, ""},
    {"set_virtual_screen", on_window<qoz_renderer_set_virtual_screen>, METH_VARARGS, ""},
    {"get_num_virtual_screens", on_window<qoz_renderer_get_num_virtual_screens>, METH_VARARGS,
     ""},
    {"update_virtual_screen", on_window<qoz_renderer_update_virtual_screen_ctx>, METH_VARARGS,
     ""},
    {"memory_barrier", on_window<qoz_renderer_memory_barrier>, METH_VARARGS, ""},
    {"get_num_capabilities", on_window<qoz_renderer_get_num_capabilities>, METH_VARARGS, ""},
    {"get_capability_name",
     on_window<qoz_renderer_get_capability_name, In<unsigned int>, RendererText>, METH_VARARGS, ""},
    {"check_capability", result_on_window<qoz_renderer_check_capability>, METH_VARARGS, ""},
    {"get_capability_4i", on_window<qoz_renderer_get_capability_4i>, METH_VARARGS, ""},
    {"query_create", on_window<qoz_renderer_query_create>, METH_VARARGS, ""},
    {"query_kill", on_window<qoz_renderer_query_kill>, METH_VARARGS, ""},
    {"query_start", on_window<qoz_renderer_query_start>, METH_VARARGS, ""},
    {"query_stop", on_window<qoz_renderer_query_stop>, METH_VARARGS, ""},
    {"query_is_available", on_window<qoz_renderer_query_is_available>, METH_VARARGS, ""},
    {"query_get", on_window<qoz_renderer_query_get>, METH_VARARGS, ""},
    {"gpu_timer_start", on_window<qoz_renderer_gpu_timer_start>, METH_VARARGS, ""},
    {"gpu_timer_stop", on_window<qoz_renderer_gpu_timer_stop>, METH_VARARGS, ""},
    {"gpu_timer_read", on_window<qoz_renderer_gpu_timer_read>, METH_VARARGS, ""},
    {"set_clip_control", on_window<qoz_renderer_set_clip_control>, METH_VARARGS, ""},
    {"set_depth_range_f", on_window<qoz_renderer_set_depth_range_f>, METH_VARARGS, ""},
    {"clear_depth_f", on_window<qoz_renderer_clear_depth_f>, METH_VARARGS, ""},
    {"set_depth_bounds", on_window<qoz_renderer_set_depth_bounds>, METH_VARARGS, ""},
    {"tessellation_set_num_patch_vertices",
     on_window<qoz_renderer_tessellation_set_num_patch_vertices>, METH_VARARGS, ""},
    {"draw_points", on_window<qoz_renderer_draw_points>, METH_VARARGS, ""},
    {"draw_lines", on_window<qoz_renderer_draw_lines>, METH_VARARGS, ""},
    {"draw_triangles", on_window<qoz_renderer_draw_triangles>, METH_VARARGS, ""},
    {"draw_primitives", on_window<qoz_renderer_draw_primitives>, METH_VARARGS, ""},
    {"light_model_double_side", on_window<qoz_renderer_light_model_double_side>, METH_VARARGS,
     ""},
    {"light_set_ambient", on_window<qoz_renderer_light_set_ambient, In<unsigned int>, Colour>,
     METH_VARARGS, ""},
    {"light_set_diffuse", on_window<qoz_renderer_light_set_diffuse, In<unsigned int>, Colour>,
     METH_VARARGS, ""},
    {"light_set_specular", on_window<qoz_renderer_light_set_specular, In<unsigned int>, Colour>,
     METH_VARARGS, ""},
    {"light_set_position", on_window<qoz_renderer_light_set_position, In<unsigned int>, Colour>,
     METH_VARARGS, ""},
    {"material_set_ambient",
     on_window<qoz_renderer_material_set_ambient, MaterialColour, BothFaces>, METH_VARARGS, ""},
    {"material_set_diffuse",
     on_window<qoz_renderer_material_set_diffuse, MaterialColour, BothFaces>, METH_VARARGS, ""},
    {"material_set_specular",
     on_window<qoz_renderer_material_set_specular, MaterialColour, BothFaces>, METH_VARARGS,
     ""},
    {"material_set_shininess",
     on_window<qoz_renderer_material_set_shininess, AfterUnusedUnsigned<In<float>>>,
     METH_VARARGS, ""},
    {"vk_descriptorset_create", on_window<qoz_renderer_descriptorset_create>, METH_VARARGS, ""},
    {"vk_descriptorset_kill", on_window<qoz_renderer_descriptorset_kill>, METH_VARARGS, ""},
    {"vk_descriptorset_build", on_window<qoz_renderer_descriptorset_build>, METH_VARARGS, ""},
    {"vk_descriptorset_update", on_window<qoz_renderer_descriptorset_update>, METH_VARARGS, ""},
    {"vk_descriptorset_bind", on_window<qoz_renderer_descriptorset_bind>, METH_VARARGS, ""},
    {"vk_descriptorset_add_resource_gpu_buffer",
     on_window<qoz_renderer_descriptorset_add_resource_gpu_buffer, Int, Int, Unsigned, Int,
               ResourceIndex>,
     METH_VARARGS, ""},
    {"vk_descriptorset_update_resource_gpu_buffer",
     on_window<qoz_renderer_descriptorset_update_resource_gpu_buffer, Int, Unsigned, Int,
               Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_add_resource_texture",
     on_window<qoz_renderer_descriptorset_add_resource_texture, Int, Int, Int, Unsigned, Int,
               ResourceIndex>,
     METH_VARARGS, ""},
    {"vk_descriptorset_update_resource_texture",
     on_window<qoz_renderer_descriptorset_update_resource_texture, Int, Unsigned, Int, Int,
               Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_add_resource_rt_color",
     on_window<qoz_renderer_descriptorset_add_resource_rt_color, Int, Int, Unsigned, Int,
               Unsigned, Int, ResourceIndex>,
     METH_VARARGS, ""},
    {"vk_descriptorset_update_resource_rt_color",
     on_window<qoz_renderer_descriptorset_update_resource_rt_color, Int, Unsigned, Int,
               Unsigned, Int, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_add_push_constant_range",
     on_window<qoz_renderer_descriptorset_add_push_constant_range, Int, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_push_constant_1f",
     on_window<qoz_renderer_descriptorset_push_constant_1f, Int, In<float>, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_push_constant_4f",
     on_window<qoz_renderer_descriptorset_push_constant_4f, Int, Floats<4>, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_push_constant_4x4f",
     on_window<qoz_renderer_descriptorset_push_constant_4x4f, Int, Floats<16>, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_push_constant_1i",
     on_window<qoz_renderer_descriptorset_push_constant_1i, Int, Int, Unsigned>, METH_VARARGS,
     ""},
    {"vk_descriptorset_push_constant_4i",
     on_window<qoz_renderer_descriptorset_push_constant_4i, Int, Ints<4>, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_push_constant_object_matrix",
     on_window<qoz_renderer_descriptorset_push_constant_object_matrix, Int, Int, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_push_constant_camera_view_matrix",
     on_window<qoz_renderer_descriptorset_push_constant_camera_view_matrix, Int, Int, Unsigned>,
     METH_VARARGS, ""},
    {"vk_descriptorset_push_constant_camera_projection_matrix",
     on_window<qoz_renderer_descriptorset_push_constant_camera_projection_matrix, Int, Int,
               Unsigned>,
     METH_VARARGS, ""},
    {"vk_pipeline_state_build", result_on_window<qoz_renderer_pipeline_state_build>,
     METH_VARARGS, ""},
    {"vk_pipeline_state_build_v3", result_on_window<qoz_renderer_pipeline_state_build_v3>,
     METH_VARARGS, ""},
    {"pipeline_state_bind", on_window<qoz_renderer_pipeline_state_bind>, METH_VARARGS, ""},
    {"pipeline_state_create", on_window<qoz_renderer_pipeline_state_create>, METH_VARARGS, ""},
    {"pipeline_state_kill", on_window<qoz_renderer_pipeline_state_kill>, METH_VARARGS, ""},
    // The plain build has no parameter of its own.
    {"pipeline_state_build", result_on_window<qoz_renderer_pipeline_state_build, Int, Fixed<0>>,
     METH_VARARGS, ""},
    {"pipeline_state_set_attrib_4i", on_window<qoz_renderer_pipeline_state_set_attrib_4i>,
     METH_VARARGS, ""},
    {"pipeline_state_set_attrib_4f", on_window<qoz_renderer_pipeline_state_set_attrib_4f>,
     METH_VARARGS, ""},
    {"wait_for_gpu", on_window<qoz_renderer_wait_for_gpu_completion>, METH_VARARGS, ""},
    {"command_list_create", on_window<qoz_renderer_command_list_create, Out<int>, Fixed<0>>,
     METH_VARARGS, ""},
    {"command_list_kill", on_window<qoz_renderer_command_list_kill>, METH_VARARGS, ""},
    {"command_list_set_current", on_window<qoz_renderer_command_list_set_current>, METH_VARARGS,
     ""},
    {"command_list_open", on_window<qoz_renderer_command_list_open>, METH_VARARGS, ""},
    {"command_list_close", on_window<qoz_renderer_command_list_close>, METH_VARARGS, ""},
    {"command_list_frame_begin", on_window<qoz_renderer_command_list_frame_begin>, METH_VARARGS,
     ""},
    {"command_list_frame_end", on_window<qoz_renderer_command_list_frame_end>, METH_VARARGS, ""},
    {"command_list_execute", on_window<qoz_renderer_command_list_execute>, METH_VARARGS, ""},
    {"command_list_create_bundle",
     on_window<qoz_renderer_command_list_create, Out<int>, Fixed<1>>, METH_VARARGS, ""},
    {"command_list_bundle_begin", on_window<qoz_renderer_command_list_bundle_begin>,
     METH_VARARGS, ""},
    {"command_list_bundle_end", on_window<qoz_renderer_command_list_bundle_end>, METH_VARARGS,
     ""},
    {"vk_command_list_execute_secondary_cmd",
     on_window<qoz_renderer_command_list_execute_secondary_cmd>, METH_VARARGS, ""},
    {"vk_command_list_execute_all_secondary_cmds",
     on_window<qoz_renderer_command_list_execute_all_secondary_cmds>, METH_VARARGS, ""},
    {"vk_command_list_render_pass_begin", on_window<qoz_renderer_command_list_render_pass_begin>,
     METH_VARARGS, ""},
    {"vk_command_list_render_pass_end", on_window<qoz_renderer_command_list_render_pass_end>,
     METH_VARARGS, ""},
    {"vk_command_list_render_pass_begin_v2",
     on_window<qoz_renderer_command_list_render_pass_begin_v2>, METH_VARARGS, ""},
    {"vk_swapchain_get_buffer_count", on_window<qoz_renderer_swapchain_get_buffer_count>,
     METH_VARARGS, ""},
    {"vk_swapchain_get_current_buffer_index",
     on_window<qoz_renderer_swapchain_get_current_buffer_index>, METH_VARARGS, ""},
    // No Vulkan renderer here: each answers its initial values.
    {"vk_instance_get_num_extensions", on_window<qoz_vk_instance_get_num_extensions>,
     METH_VARARGS, ""},
    {"vk_instance_get_extension_name",
     on_window<qoz_vk_instance_get_extension_name, Unsigned, RendererText>, METH_VARARGS, ""},
    {"vk_get_num_gpus", on_window<qoz_vk_get_num_gpus>, METH_VARARGS, ""},
    {"vk_gpu_get_name", on_window<qoz_vk_gpu_get_name, Unsigned, RendererText>, METH_VARARGS, ""},
    {"vk_gpu_get_device_id", on_window<qoz_vk_gpu_get_device_id, Unsigned>, METH_VARARGS, ""},
    {"vk_gpu_get_num_extensions", on_window<qoz_vk_gpu_get_num_extensions, Unsigned>,
     METH_VARARGS, ""},
    {"vk_gpu_get_extension_name",
     on_window<qoz_vk_gpu_get_extension_name, Unsigned, Unsigned, RendererText>, METH_VARARGS, ""},
    {"vk_gpu_get_api_version", on_window<qoz_vk_gpu_get_api_version, Unsigned>, METH_VARARGS,
     ""},
    {"texture_sampler_create",
     on_window<qoz_renderer_texture_sampler_create, Out<int>, In<const char*>, In<const char*>,
               In<float>, Unsigned>,
     METH_VARARGS, ""},
    {"texture_sampler_kill", on_window<qoz_renderer_texture_sampler_kill>, METH_VARARGS, ""},
    {"texture_sampler_bind", on_window<qoz_renderer_texture_sampler_bind>, METH_VARARGS, ""},
    {"d3d12_texture_sampler_bind_root", sampler_bind_root, METH_VARARGS, ""},
    {"d3d12_bind_framebuffer", on_window<qoz_renderer_d3d12_bind_framebuffer>, METH_VARARGS,
     ""},
    {"d3d12_set_graphics_root_constant_u32",
     on_window<qoz_renderer_d3d12_set_graphics_root_constant_u32>, METH_VARARGS, ""},
    {"d3d12_font_create",
     on_window<qoz_renderer_d3d12_font_create, Out<int>, In<const char*>, In<float>,
               In<const char*>, In<const char*>, Unsigned>,
     METH_VARARGS, ""},
    {"d3d12_font_add_text", on_window<qoz_renderer_d3d12_add_text>, METH_VARARGS, ""},
    {"d3d12_font_reset_all_text_counters",
     on_window<qoz_renderer_d3d12_font_reset_all_text_counters>, METH_VARARGS, ""},
    {"d3d12_font_reset_text_counter", on_window<qoz_renderer_d3d12_font_reset_text_counter>,
     METH_VARARGS, ""},
    {"texture_sampler_d3d12_bind_root", sampler_bind_root, METH_VARARGS, ""},
    {"vk_command_list_pipeline_barrier", py_guarded<vk_command_list_pipeline_barrier>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
