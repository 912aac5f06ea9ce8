// The script API's renderer functions: the render state a script changes between draws, and
// what it asks the renderer about (identity, texts, errors, memory, capabilities, queries and
// GPU timers). They run on the render thread of the window, whose GL context is current.
//
// Every function takes the window id first (0: the current window) and answers 1 once it
// reached the window's renderer, 0 when the window or renderer is missing or a required
// pointer is null; the exceptions say so below. Codes pass to the renderer unchanged. The
// `_ptr` forms take a renderer pointer in place of the window id and answer 0 unless it is the
// renderer of a live window.
//
// Texts go into caller buffers of 128 bytes: at most 127 characters, always terminated.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Viewport, scissor and clears ----
QOZ_API int QOZ_C_Renderer_SetViewport(int window_id, int x, int y, int width, int height);
QOZ_API int QOZ_C_Renderer_SetScissor(int window_id, int x, int y, int width, int height);
QOZ_API int QOZ_C_Renderer_SetViewportScissor(int window_id, int x, int y, int width,
                                              int height);
QOZ_API int QOZ_C_Renderer_SetScissorState(int window_id, bool state);
QOZ_API int QOZ_C_Renderer_ClearColorBuffer(int window_id, float red, float green, float blue,
                                            float alpha);
QOZ_API int QOZ_C_Renderer_ClearDepthBuffer(int window_id, float depth);
QOZ_API int QOZ_C_Renderer_ClearColorDepthBuffers(int window_id, float red, float green,
                                                  float blue, float alpha, float depth);
QOZ_API int qoz_renderer_clear_stencil_buffer(int window_id, int value);
QOZ_API int qoz_renderer_clear_color_depth_stencil_buffers(int window_id, float red,
                                                           float green, float blue, float alpha,
                                                           float depth, int stencil);
// Sets the depth clear value only.
QOZ_API int qoz_renderer_clear_depth_f(int window_id, float depth);

// ---- Depth and clip control ----
QOZ_API int QOZ_C_Renderer_SetDepthTestState(int window_id, bool state);
QOZ_API int qoz_renderer_set_depth_buffer_writing_state(int window_id, bool state);
QOZ_API int QOZ_C_Renderer_SetDepthTestFunc(int window_id, int func);
QOZ_API int qoz_renderer_set_depth_bias_factors(int window_id, float factor, float units);
QOZ_API int qoz_renderer_set_depth_bias_state(int window_id, bool state);
QOZ_API int qoz_renderer_set_depth_range_f(int window_id, float near_value, float far_value);
QOZ_API int qoz_renderer_set_depth_bounds(int window_id, float min_depth, float max_depth);
// "ORIGIN_LOWER_LEFT" 0, "ORIGIN_UPPER_LEFT" 1; "DEPTH_MODE_NEGATIVE_ONE_TO_ONE" 0,
// "DEPTH_MODE_ZERO_TO_ONE" 1; any other name is code 0. 0 when either text is null.
QOZ_API int qoz_renderer_set_clip_control(int window_id, const char* origin,
                                          const char* depth_mode);

// ---- Rasterizer ----
// The single setters only store their value; it reaches the GPU with the next apply or with
// one of the combined setters below them, which apply at once.
QOZ_API int QOZ_C_Renderer_Rasterizer_SetCullState(int window_id, bool state);
QOZ_API int QOZ_C_Renderer_Rasterizer_SetCullFace(int window_id, int face);
// Non-zero: counter-clockwise front faces.
QOZ_API int qoz_renderer_rasterizer_set_ccw(int window_id, int state);
QOZ_API int qoz_renderer_rasterizer_set_msaa_state(int window_id, bool state);
QOZ_API int qoz_renderer_rasterizer_set_polygon_mode(int window_id, int face, int mode);
QOZ_API int qoz_renderer_rasterizer_apply_states(int window_id);
QOZ_API int qoz_renderer_back_face_culling(int window_id, int state);
QOZ_API int qoz_renderer_front_face_culling(int window_id, int state);
QOZ_API int qoz_renderer_enable_msaa(int window_id, bool state);
QOZ_API int qoz_renderer_set_ccw(int window_id, int state);
// Both faces as points, lines or filled.
QOZ_API int qoz_renderer_point(int window_id);
QOZ_API int qoz_renderer_wireframe(int window_id);
QOZ_API int qoz_renderer_solid(int window_id);

// ---- Blending ----
QOZ_API int QOZ_C_Renderer_SetBlendingState(int window_id, bool state);
QOZ_API int QOZ_C_Renderer_SetBlendingFactors(int window_id, int source, int destination);
// Switches blending on, then sets the factors of the preset the name begins with: "additive"
// (one, one), "multiplicative" (destination colour, zero), "alpha1" (source alpha, one),
// "alpha2" (source alpha, one minus source alpha); the empty text is additive. Another name
// leaves the factors, and answers 1. 0 for null, blending untouched.
QOZ_API int qoz_renderer_do_blending(int window_id, const char* preset);
QOZ_API int qoz_renderer_blending_off(int window_id);

// ---- Fixed-function pipeline ----
// Each answers 0 when the renderer refused the call, which it logs: a core-profile window has
// no fixed-function pipeline, and the GL has lights 0 to GL_MAX_LIGHTS - 1 only. The arrays hold
// four floats; 0 for a null array.
QOZ_API int qoz_renderer_light_set_ambient(int window_id, unsigned int light, const float* rgba);
QOZ_API int qoz_renderer_light_set_diffuse(int window_id, unsigned int light, const float* rgba);
QOZ_API int qoz_renderer_light_set_specular(int window_id, unsigned int light, const float* rgba);
QOZ_API int qoz_renderer_light_set_position(int window_id, unsigned int light,
                                            const float* xyzw);
QOZ_API int qoz_renderer_light_model_double_side(int window_id, bool state);
QOZ_API int qoz_renderer_material_set_ambient(int window_id, const float* rgba, int face);
QOZ_API int qoz_renderer_material_set_diffuse(int window_id, const float* rgba, int face);
QOZ_API int qoz_renderer_material_set_specular(int window_id, const float* rgba, int face);
QOZ_API int qoz_renderer_material_set_shininess(int window_id, float shininess);
QOZ_API int qoz_renderer_set_texture2d_state(int window_id, bool state);
// Loads the camera's projection (when asked) and the model-view matrix: the camera's view
// (when asked) times the object's absolute transform, or either alone; a matrix with nothing
// to load is left. Unknown ids are no failure. The window is the caller's render thread's:
// the window id is not used.
QOZ_API int qoz_renderer_update_fixed_mvp_matrices(int window_id, int camera_id,
                                                   bool projection, bool view, int object_id);

// ---- Named states, barriers and buffer usage ----
// Names the renderer does not know, and null, change nothing; the answer is 1. A fixed-function
// state (GL_LIGHTING, GL_TEXTURE_2D, GL_LIGHT0...) on a core-profile window answers 0, as the
// fixed-function functions above do.
QOZ_API int qoz_renderer_enable_state(int window_id, const char* name);
QOZ_API int qoz_renderer_disable_state(int window_id, const char* name);
// The barrier bits named anywhere in the text; null or no name issues a barrier of no bit.
QOZ_API int qoz_renderer_memory_barrier(int window_id, const char* names);
// Usages forced on every vertex and index buffer made afterwards; 0 stops forcing.
QOZ_API int qoz_renderer_force_buffer_object_usage(int window_id, unsigned int vertex_usage,
                                                   unsigned int index_usage);

// ---- Shadow mapping ----
// Unknown render target, camera or program ids are no failure: the pass runs with none
// (identity light matrices without a camera).
QOZ_API int qoz_renderer_shadow_mapping_prepare_light_pass(int window_id, int render_target_id,
                                                           unsigned int texture_unit,
                                                           int camera_id, int program_id);
// 1 also when the window or its renderer is missing.
QOZ_API int qoz_renderer_shadow_mapping_finish_light_pass(int window_id, int render_target_id,
                                                          unsigned int texture_unit);
QOZ_API int qoz_renderer_shadow_mapping_enable_zpass_states(int window_id);
QOZ_API int qoz_renderer_shadow_mapping_disable_zpass_states(int window_id);
// Cull mode 0 none, 1 back faces, 2 front faces.
QOZ_API int qoz_renderer_shadow_mapping_enable_zpass_states_v2(int window_id, int cull_mode);
QOZ_API int qoz_renderer_shadow_mapping_disable_zpass_states_v2(int window_id, int cull_mode);

// ---- Progress bar ----
// Makes the window's context current, clears it black, draws a red bar 20 pixels high whose
// lower edge is height / 2 - 10 and whose length is the percent (taken within 0 to 100) of
// the width, and presents the frame. The viewport stays at the bar.
QOZ_API int qoz_renderer_display_progress_bar(int window_id, float percent);

// ---- On a renderer pointer ----
QOZ_API int QOZ_C_Renderer_SetViewport_ptr(void* renderer, int x, int y, int width, int height);
QOZ_API int QOZ_C_Renderer_SetScissor_ptr(void* renderer, int x, int y, int width, int height);
QOZ_API int QOZ_C_Renderer_SetViewportScissor_ptr(void* renderer, int x, int y, int width,
                                                  int height);
QOZ_API int QOZ_C_Renderer_ClearColorBuffer_ptr(void* renderer, float red, float green,
                                                float blue, float alpha);
QOZ_API int QOZ_C_Renderer_ClearDepthBuffer_ptr(void* renderer, float depth);
QOZ_API int QOZ_C_Renderer_ClearColorDepthBuffers_ptr(void* renderer, float red, float green,
                                                      float blue, float alpha, float depth);
QOZ_API int QOZ_C_Renderer_SetDepthTestState_ptr(void* renderer, bool state);
QOZ_API int qoz_renderer_rasterizer_set_polygon_mode_ptr(void* renderer, int face, int mode);
QOZ_API int qoz_renderer_rasterizer_apply_states_ptr(void* renderer);
QOZ_API int QOZ_C_Renderer_SetBlendingState_ptr(void* renderer, bool state);
QOZ_API int QOZ_C_Renderer_SetBlendingFactors_ptr(void* renderer, int source, int destination);
QOZ_API int qoz_renderer_set_texture2d_state_ptr(void* renderer, bool state);
// Camera and object may be null; a pointer that names no live camera or object answers 0.
QOZ_API int qoz_renderer_update_fixed_mvp_matrices_ptr(void* renderer, void* camera,
                                                       bool projection, bool view, void* object);

// ---- Renderer identity and GPUs ----
// 0 when the renderer has no GPU at that index of its list.
QOZ_API int qoz_renderer_set_current_renderer_gpu(int window_id, unsigned long index);
// 0 without a current GPU.
QOZ_API int qoz_renderer_get_current_renderer_gpu(int window_id, unsigned long* index);
// 1 OpenGL, 2 Direct3D 12, 3 Vulkan; nothing written for another API, still 1.
QOZ_API int qoz_renderer_get_type(int window_id, int* code);
// 0 when the renderer has no name.
QOZ_API int qoz_renderer_get_api_name(int window_id, char* name);
// 1 whether or not the renderer knows the GPU family.
QOZ_API int qoz_renderer_enable_gpu_bugfixes(int window_id, const char* gpu_name, bool state);

// ---- API texts and extensions ----
// 0 when the renderer gives no text...
QOZ_API int qoz_renderer_get_api_version(int window_id, char* version);
QOZ_API int qoz_renderer_get_renderer_vendor(int window_id, char* vendor);
QOZ_API int qoz_renderer_get_shading_language_version(int window_id, char* version);
// ...but 1, nothing written, for the model.
QOZ_API int qoz_renderer_get_renderer_model(int window_id, char* model);
// The renderer's answer (0 also without a renderer).
QOZ_API int qoz_renderer_is_opengl_es(int window_id);
QOZ_API int qoz_renderer_get_api_version_major(int window_id, int* major);
QOZ_API int qoz_renderer_get_api_version_minor(int window_id, int* minor);
// The extension functions also need the window's render window.
QOZ_API int qoz_renderer_get_num_opengl_extensions(int window_id, unsigned long* count);
// 0 past the end of the list.
QOZ_API int qoz_renderer_get_opengl_extension(int window_id, unsigned long index, char* name);
// Writes 1 when the name is in the list, else 0; the answer is 1.
QOZ_API int qoz_renderer_check_opengl_extension(int window_id, const char* name, int* found);

// ---- Errors, synchronisation and virtual screens ----
// One read of the current OpenGL error code.
QOZ_API int qoz_renderer_get_opengl_error(int window_id, int* code);
// The error's name ("GL_INVALID_OPERATION" for 1282, "GL_UNKNOWN_ERROR" for a code the renderer
// does not know) in a buffer of `size` bytes: at most size - 1 characters, terminated. 0 for a
// null buffer or a size of 0.
QOZ_API int qoz_renderer_get_opengl_error_code_str(int window_id, int code, char* name,
                                                   unsigned long size);
// These need the window's render window and answer what the renderer answers.
QOZ_API int QOZ_C_Renderer_SetVsync(int window_id, bool state);
QOZ_API int qoz_renderer_get_vsync(int window_id, int* interval);
QOZ_API int qoz_c_renderer_delay_before_swap_nv(int window_id, float delay);
QOZ_API int qoz_renderer_get_virtual_screen(int window_id, int* screen);
QOZ_API int qoz_renderer_set_virtual_screen(int window_id, int screen);
QOZ_API int qoz_renderer_get_num_virtual_screens(int window_id, int* count);
QOZ_API int qoz_renderer_update_virtual_screen_ctx(int window_id);

// ---- GPU memory in kilobytes ----
// -1 where the driver reports nothing (0 or less): scripts test for it.
QOZ_API int qoz_renderer_get_gpu_memory_total_available_kb_nv(int window_id, int* kb);
QOZ_API int qoz_renderer_get_gpu_memory_current_available_kb_nv(int window_id, int* kb);
QOZ_API int qoz_renderer_get_gpu_memory_usage_kb_nv(int window_id, int* kb);
// As the driver reports them; these five also need the window's render window.
QOZ_API int qoz_renderer_get_gpu_total_physical_memory_kb_amd(int window_id, int* kb);
QOZ_API int qoz_renderer_get_gpu_free_texture_memory_kb_amd(int window_id, int* kb);
QOZ_API int qoz_renderer_get_gpu_free_vbo_memory_kb_amd(int window_id, int* kb);
QOZ_API int qoz_renderer_get_gpu_free_renderbuffer_memory_kb_amd(int window_id, int* kb);
QOZ_API int qoz_renderer_get_gpu_memory_usage_kb_amd(int window_id, int* kb);
QOZ_API int qoz_renderer_get_num_gpus_amd(int window_id, unsigned long* count);
QOZ_API int qoz_renderer_get_gpu_memory_total_available_kb_amd(int window_id, unsigned long gpu,
                                                               unsigned long* kb);

// ---- Capabilities the renderer registered by name ----
QOZ_API int qoz_renderer_get_num_capabilities(int window_id, unsigned long* count);
// 0 past the end of the list.
QOZ_API int qoz_renderer_get_capability_name(int window_id, unsigned long index, char* name);
// Whether the name is registered (0 for null).
QOZ_API int qoz_renderer_check_capability(int window_id, const char* name);
// 1 when the capability is registered and its values were written; each pointer may be null.
QOZ_API int qoz_renderer_get_capability_4i(int window_id, const char* name, int* x, int* y,
                                           int* z, int* w);
// The first value, 0 when the capability is not registered; the answer is 1.
QOZ_API int qoz_renderer_get_max_subroutines(int window_id, int* value);
QOZ_API int qoz_renderer_get_max_vertex_attribs(int window_id, int* value);

// ---- Queries and GPU timers: ids are the renderer's query names ----
QOZ_API int qoz_renderer_query_create(int window_id, unsigned int* id);
QOZ_API int qoz_renderer_query_kill(int window_id, unsigned int id);
// The renderer's answer; 0 for a null kind.
QOZ_API int qoz_renderer_query_start(int window_id, unsigned int id, const char* kind);
QOZ_API int qoz_renderer_query_stop(int window_id, unsigned int id, const char* kind);
QOZ_API int qoz_renderer_query_is_available(int window_id, unsigned int id, bool* available);
QOZ_API int qoz_renderer_query_get(int window_id, unsigned int id, int* value);
// Creates and starts a timer; 0, none started, for a null pointer.
QOZ_API int qoz_renderer_gpu_timer_start(int window_id, unsigned int* id);
QOZ_API int qoz_renderer_gpu_timer_stop(int window_id, unsigned int id);
// Reads the elapsed nanoseconds and deletes the timer, so a timer is read once; writes them
// when the pointer is given, and answers 1 either way.
QOZ_API int qoz_renderer_gpu_timer_read(int window_id, unsigned int id, unsigned int* elapsed);

}  // extern "C"
