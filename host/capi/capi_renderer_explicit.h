// The script API's operations of explicit graphics APIs (pipeline states, descriptor sets and
// push constants, command lists, the swapchain, samplers, Direct3D 12 fonts and the EVGA
// on-screen display), the tessellation patch size and the direct draws of the bound vertex
// data; and the Vulkan information functions, which ask the engine's Vulkan renderer.
//
// Every renderer function takes the window id first (0: the current window) and answers 0 when
// the window or its renderer is missing. Results are 1, or the renderer's answer where a
// comment says "answer". The OpenGL renderer has no explicit API: it answers those operations
// with fixed values and creates no record, so scripts written for explicit APIs run on it.
//
// A size is an unsigned long. Out-pointers of creators and resource adders may be null.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Pipeline states ----
// Needs the GPU program; the name keeps at most 127 characters. 0 when the renderer creates
// no state; the id is written only for a new one.
QOZ_API int qoz_renderer_pipeline_state_create(int window_id, int* id, const char* name,
                                               int gpu_program_id, const char* unused);
// Answer, for the state of that id or null when there is none.
QOZ_API int qoz_renderer_pipeline_state_kill(int window_id, int id);
QOZ_API int qoz_renderer_pipeline_state_build(int window_id, int id, int parameter);
QOZ_API int qoz_renderer_pipeline_state_build_v3(int window_id, int id, int parameter,
                                                 int second_parameter);
QOZ_API int qoz_renderer_pipeline_state_bind(int window_id, int id);
// Writes the field the attribute names from x (and y for "BLENDING_FACTORS_COLOR"): 1; 0 for a
// null or empty name, a missing state or a name that is not an attribute of the setter.
// Integers: "DEPTH_TEST", "DEPTH_READ_ONLY", "BLENDING", "BLENDING_FACTORS_COLOR",
// "FILL_MODE", "PRIMITIVE_TYPE", "CULL_MODE", "CCW".
QOZ_API int qoz_renderer_pipeline_state_set_attrib_4i(int window_id, int id, const char* name,
                                                      int x, int y, int z, int w);
// Floats: "DEPTH_BIAS", "DEPTH_BIAS_CLAMP", "DEPTH_BIAS_SLOPE_SCALED", "LINE_WIDTH".
QOZ_API int qoz_renderer_pipeline_state_set_attrib_4f(int window_id, int id, const char* name,
                                                      float x, float y, float z, float w);

// ---- Descriptor sets and push constants ----
// Writes the renderer's set id; 0 for a null out-pointer.
QOZ_API int qoz_renderer_descriptorset_create(int window_id, int* id);
// 0 for set 0.
QOZ_API int qoz_renderer_descriptorset_kill(int window_id, int id);
// The adders need the buffer, texture or render target of that id (0 without it, before the
// renderer hears of it) and write the resource's index in the set; a sampler id that names no
// sampler passes null. The update forms answer.
QOZ_API int qoz_renderer_descriptorset_add_resource_gpu_buffer(int window_id, int set,
                                                               int gpu_buffer_id,
                                                               unsigned long size_parameter,
                                                               int int_parameter,
                                                               unsigned long* index);
QOZ_API int qoz_renderer_descriptorset_update_resource_gpu_buffer(int window_id, int set,
                                                                  unsigned long index,
                                                                  int gpu_buffer_id,
                                                                  unsigned long size_parameter,
                                                                  int int_parameter);
QOZ_API int qoz_renderer_descriptorset_add_resource_texture(int window_id, int set,
                                                            int texture_id, int sampler_id,
                                                            unsigned long size_parameter,
                                                            int int_parameter,
                                                            unsigned long* index);
QOZ_API int qoz_renderer_descriptorset_update_resource_texture(int window_id, int set,
                                                               unsigned long index,
                                                               int texture_id, int sampler_id,
                                                               unsigned long size_parameter,
                                                               int int_parameter);
QOZ_API int qoz_renderer_descriptorset_add_resource_rt_color(
    int window_id, int set, int render_target_id, unsigned long size_parameter, int sampler_id,
    unsigned long second_size_parameter, int int_parameter, unsigned long* index);
QOZ_API int qoz_renderer_descriptorset_update_resource_rt_color(
    int window_id, int set, unsigned long index, int render_target_id,
    unsigned long size_parameter, int sampler_id, unsigned long second_size_parameter,
    int int_parameter);
// Answer.
QOZ_API int qoz_renderer_descriptorset_build(int window_id, int set);
QOZ_API int qoz_renderer_descriptorset_update(int window_id, int set);
QOZ_API int qoz_renderer_descriptorset_bind(int window_id, int set);
QOZ_API int qoz_renderer_descriptorset_add_push_constant_range(int window_id, int set,
                                                               unsigned long size_parameter,
                                                               unsigned long second_size_parameter,
                                                               int int_parameter);
// The value's bytes go to the renderer with their count: 4, 16 or 64. 0 for a null array.
QOZ_API int qoz_renderer_descriptorset_push_constant_1f(int window_id, int set, float value,
                                                        unsigned long size_parameter,
                                                        int int_parameter);
QOZ_API int qoz_renderer_descriptorset_push_constant_1i(int window_id, int set, int value,
                                                        unsigned long size_parameter,
                                                        int int_parameter);
QOZ_API int qoz_renderer_descriptorset_push_constant_4f(int window_id, int set,
                                                        const float* values,
                                                        unsigned long size_parameter,
                                                        int int_parameter);
QOZ_API int qoz_renderer_descriptorset_push_constant_4i(int window_id, int set,
                                                        const int* values,
                                                        unsigned long size_parameter,
                                                        int int_parameter);
QOZ_API int qoz_renderer_descriptorset_push_constant_4x4f(int window_id, int set,
                                                          const float* matrix,
                                                          unsigned long size_parameter,
                                                          int int_parameter);
// The object's local transform, the camera's view or projection matrix; 0 without the node.
QOZ_API int qoz_renderer_descriptorset_push_constant_object_matrix(int window_id, int set,
                                                                   int object_id,
                                                                   unsigned long size_parameter,
                                                                   int int_parameter);
QOZ_API int qoz_renderer_descriptorset_push_constant_camera_view_matrix(
    int window_id, int set, int camera_id, unsigned long size_parameter, int int_parameter);
QOZ_API int qoz_renderer_descriptorset_push_constant_camera_projection_matrix(
    int window_id, int set, int camera_id, unsigned long size_parameter, int int_parameter);

// ---- Command lists, render passes and the swapchain ----
// Kind 0 direct, 1 bundle. 0 when the renderer creates no list; the id is written only for a
// new one.
QOZ_API int qoz_renderer_command_list_create(int window_id, int* id, int kind);
// The same on the renderer GPU of that id (null when there is none).
QOZ_API int qoz_renderer_vk_command_buffer_create(int window_id, int renderer_gpu_id, int* id,
                                                  int kind);
// The list of that id, or null when there is none. Answer, except set_current and the
// bundle brackets: 1.
QOZ_API int qoz_renderer_command_list_kill(int window_id, int id);
QOZ_API int qoz_renderer_command_list_set_current(int window_id, int id);
QOZ_API int qoz_renderer_command_list_open(int window_id, int id);
QOZ_API int qoz_renderer_command_list_close(int window_id, int id);
QOZ_API int qoz_renderer_command_list_reset(int window_id, int id);
QOZ_API int qoz_renderer_command_list_execute(int window_id, int id);
QOZ_API int qoz_renderer_command_list_execute_secondary_cmd(int window_id, int primary_id,
                                                            int secondary_id);
QOZ_API int qoz_renderer_command_list_execute_all_secondary_cmds(int window_id, int id);
QOZ_API int qoz_renderer_command_list_frame_begin(int window_id, int id);
QOZ_API int qoz_renderer_command_list_frame_end(int window_id, int id);
QOZ_API int qoz_renderer_command_list_bundle_begin(int window_id, int id);
QOZ_API int qoz_renderer_command_list_bundle_end(int window_id, int id);
// A non-zero flag clears (the later forms: colour and depth).
QOZ_API int qoz_renderer_command_list_render_pass_begin(int window_id, int id, int flag);
QOZ_API int qoz_renderer_command_list_render_pass_begin_v2(int window_id, int id,
                                                           unsigned int parameter, int flag);
QOZ_API int qoz_renderer_command_list_render_pass_begin_v3(int window_id, int id,
                                                           const float* clear_rgba,
                                                           unsigned int parameter, int flag);
QOZ_API int qoz_renderer_command_list_render_pass_end(int window_id, int id);
QOZ_API int qoz_renderer_command_list_pipeline_barrier(int window_id, int id);
// Write the renderer's value; 0 for a null out-pointer.
QOZ_API int qoz_renderer_swapchain_get_buffer_count(int window_id, unsigned int* count);
QOZ_API int qoz_renderer_swapchain_get_current_buffer_index(int window_id, unsigned int* index);
// Answer.
QOZ_API int qoz_renderer_wait_for_gpu_completion(int window_id);

// ---- Texture samplers ----
// Filtering "NONE" nearest, "TRILINEAR" trilinear, any other text or null bilinear; addressing
// "CLAMP" clamp to edge, "MIRROR" mirrored repeat, any other text or null repeat. 0 when the
// renderer creates no sampler; the id is written only for a new one.
QOZ_API int qoz_renderer_texture_sampler_create(int window_id, int* id, const char* filtering,
                                                const char* addressing, float anisotropy,
                                                unsigned long parameter);
// Answer, for the sampler of that id or null when there is none. A bind has no operation of
// its own: it reaches the renderer's sampler kill, which the OpenGL renderer answers true.
QOZ_API int qoz_renderer_texture_sampler_kill(int window_id, int id);
QOZ_API int qoz_renderer_texture_sampler_bind(int window_id, int id);
QOZ_API int qoz_renderer_texture_sampler_d3d12_bind_root(int window_id);

// ---- Direct3D 12 and the EVGA on-screen display ----
QOZ_API int qoz_renderer_d3d12_set_graphics_root_constant_u32(int window_id, unsigned int index,
                                                              unsigned int value);
// Answer.
QOZ_API int qoz_renderer_d3d12_bind_framebuffer(int window_id, int command_list_id);
// Writes the renderer's font id.
QOZ_API int qoz_renderer_d3d12_font_create(int window_id, int* id, const char* font_name,
                                           float size, const char* second_text,
                                           const char* third_text, unsigned long parameter);
QOZ_API int qoz_renderer_d3d12_add_text(int window_id, int font_id, float a, float b, float c,
                                        float d, float e, float f, const char* text);
QOZ_API int qoz_renderer_d3d12_font_reset_all_text_counters(int window_id);
QOZ_API int qoz_renderer_d3d12_font_reset_text_counter(int window_id, int font_id);
// Answer; a null or empty text passes no text and 0.
QOZ_API int qoz_renderer_evga_osd_init(int window_id, int command_list_id, const char* text,
                                       float parameter);
QOZ_API int qoz_renderer_evga_osd_terminate(int window_id);
QOZ_API int qoz_renderer_evga_osd_text_reset(int window_id);
QOZ_API int qoz_renderer_evga_osd_text2d(int window_id, int x, int y, float r, float g, float b,
                                         float a, const char* text);
// Answer.
QOZ_API int qoz_renderer_evga_osd_draw_font(int window_id, int command_list_id, int parameter,
                                            int second_parameter);
QOZ_API int qoz_renderer_evga_osd_draw_traingle(int window_id, int command_list_id);

// ---- Tessellation and direct draws of the bound vertex data and program ----
// A count above the GPU's maximum patch size sets the maximum.
QOZ_API int qoz_renderer_tessellation_set_num_patch_vertices(int window_id, int count);
// Count points from vertex first, lines from line first, triangles from triangle first.
QOZ_API int qoz_renderer_draw_points(int window_id, unsigned int count, unsigned int first);
QOZ_API int qoz_renderer_draw_lines(int window_id, unsigned int count, unsigned int first);
QOZ_API int qoz_renderer_draw_triangles(int window_id, unsigned int count, unsigned int first);
// The primitive codes of the renderer (0 triangles, 2 lines, 7 patches, 8 points, ...).
QOZ_API int qoz_renderer_draw_primitives(int window_id, int primitive_type, int first_vertex,
                                         int vertex_count);

// ---- Vulkan information ----
// From the engine's Vulkan renderer, which nothing in this system sets: then every function
// answers 0 and writes nothing, but the cleanup answers 1. The first argument is not used.
// Texts keep at most 63 characters and a terminator: buffers of 64 bytes.
QOZ_API int qoz_vk_init();
QOZ_API int qoz_vk_cleanup();
QOZ_API int qoz_vk_instance_get_num_extensions(int unused, unsigned long* count);
QOZ_API int qoz_vk_instance_get_extension_name(int unused, unsigned long index, char* name);
QOZ_API int qoz_vk_get_num_gpus(int unused, unsigned long* count);
QOZ_API int qoz_vk_gpu_get_name(int unused, unsigned long gpu, char* name);
// Each id only through a given out-pointer.
QOZ_API int qoz_vk_gpu_get_device_id(int unused, unsigned long gpu, unsigned long* vendor_id,
                                     unsigned long* device_id);
QOZ_API int qoz_vk_gpu_get_num_extensions(int unused, unsigned long gpu, unsigned long* count);
QOZ_API int qoz_vk_gpu_get_extension_name(int unused, unsigned long gpu, unsigned long index,
                                          char* name);
// Answer.
QOZ_API int qoz_vk_gpu_get_api_version(int unused, unsigned long gpu, unsigned int* major,
                                       unsigned int* minor, unsigned int* patch);

}  // extern "C"
