#include "host/lua/lua_lib_renderer.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_renderer.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::OutFrom;
using binding::TextOut;

namespace {

// The texts' buffer: the script API copies at most 127 characters into it.
constexpr int TEXT_BUFFER = 128;
using Text = TextOut<TEXT_BUFFER>;

// Every row but the `_ptr` ones works on the current window; none takes a window id.
template <auto F, class... Kinds>
constexpr lua_CFunction on_window = lua_fn<F, CurrentWindow, Kinds...>;
template <auto F, class... Kinds>
constexpr lua_CFunction result_on_window = lua_fn_result<F, CurrentWindow, Kinds...>;

constexpr auto set_vsync = on_window<QOZ_C_Renderer_SetVsync>;
constexpr auto wireframe = on_window<qoz_renderer_wireframe>;
// A preset is a name only when the script gave a text: the number 5 sets nothing.
constexpr auto blending = lua_if_string<on_window<qoz_renderer_do_blending>>;

}  // namespace

const luaL_Reg LuaLibQozRenderer::ROWS[] = {
    {"get_api_name", on_window<qoz_renderer_get_api_name, Text>},
    {"get_type", on_window<qoz_renderer_get_type>},
    {"enable_state", on_window<qoz_renderer_enable_state>},
    {"disable_state", on_window<qoz_renderer_disable_state>},
    {"get_opengl_error", on_window<qoz_renderer_get_opengl_error>},
    {"opengl_error_code_to_str",
     on_window<qoz_renderer_get_opengl_error_code_str, In<int>, Text, Fixed<TEXT_BUFFER>>},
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
    {"get_api_version_major", on_window<qoz_renderer_get_api_version_major>},
    {"get_api_version_minor", on_window<qoz_renderer_get_api_version_minor>},
    {"get_api_version", on_window<qoz_renderer_get_api_version, Text>},
    {"get_renderer_model", on_window<qoz_renderer_get_renderer_model, Text>},
    {"get_renderer_vendor", on_window<qoz_renderer_get_renderer_vendor, Text>},
    {"get_shading_language_version", on_window<qoz_renderer_get_shading_language_version, Text>},
    {"is_opengl_es", result_on_window<qoz_renderer_is_opengl_es>},
    {"get_num_opengl_extensions", on_window<qoz_renderer_get_num_opengl_extensions>},
    {"get_opengl_extension", on_window<qoz_renderer_get_opengl_extension, In<unsigned long>, Text>},
    // A number names no extension: 0 without asking the renderer.
    {"check_opengl_extension",
     lua_if_string<on_window<qoz_renderer_check_opengl_extension>, 1>},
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
    {"get_virtual_screen", on_window<qoz_renderer_get_virtual_screen>},
    {"set_virtual_screen", on_window<qoz_renderer_set_virtual_screen>},
    {"get_num_virtual_screens", on_window<qoz_renderer_get_num_virtual_screens>},
    {"update_virtual_screen", on_window<qoz_renderer_update_virtual_screen_ctx>},
    {"get_num_capabilities", on_window<qoz_renderer_get_num_capabilities>},
    {"get_capability_name", on_window<qoz_renderer_get_capability_name, In<unsigned long>, Text>},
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
    {"_stop_dump_", _stop_dump_},
    {"set_current_gpu", on_window<qoz_renderer_set_current_renderer_gpu>},
    {"get_current_gpu", on_window<qoz_renderer_get_current_renderer_gpu>},
    {"back_face_culling", on_window<qoz_renderer_back_face_culling>},
    {"front_face_culling", on_window<qoz_renderer_front_face_culling>},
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
    {"set_blending_state_ptr", lua_fn<QOZ_C_Renderer_SetBlendingState_ptr>},
    {"set_blending_factors_ptr", lua_fn<QOZ_C_Renderer_SetBlendingFactors_ptr>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_renderer = {LuaLibQozRenderer::ROWS,
                                     std::size(LuaLibQozRenderer::ROWS) - 1};

}  // namespace qoz
