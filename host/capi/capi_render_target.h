// The script API's render targets: off-screen framebuffers of every shape (2D, multisampled,
// render buffers only, rectangle, 2D array, cube map, depth only) made by a window's renderer,
// which keeps them in its list and finds them by id; binding, clearing, resizing and killing
// them, choosing the array layer or cube face drawn into, resolving multisampled targets into
// plain ones, and handing one to the window's frame publishing.
//
// Which window: the creators, the allocation and its set-up, the layer and face choices and the
// explicit-API setters work on the window given by id (0: the current window). Every other
// function takes a window id and ignores it: it works on the window whose render thread calls,
// because a target belongs to the renderer that drew into it. No window answers 0.
//
// Pixel formats are the engine's codes; a creator takes a code outside 1 to 12 and 100 as 0,
// which the OpenGL renderer makes an RGBA 8-bit target. Depth kinds of the array and cube
// targets: 1 a depth cube map (cube only), 2 a depth render buffer, 3 a 2D depth texture, any
// other none. Everything runs on the render thread, with the window's GL context current.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creating: 1 when the renderer made the target, which then hands out its id through
// `rt_id` when given; 0 leaves nothing behind and the id unwritten ----

// depth_texture: a sampleable depth texture; else a depth render buffer. With samples above 0
// the colour textures are multisampled and filter by nearest samples whatever was asked.
QOZ_API int qoz_gpu_render_target_create(int window_id, int* rt_id, int width, int height,
                                         int pixel_format, unsigned long num_color_targets,
                                         bool linear_filtering, bool clamp_addressing,
                                         int samples, bool depth_texture);
// Colour render buffers and a depth render buffer, no textures.
QOZ_API int qoz_gpu_render_target_create_rb_depth_color(int window_id, int* rt_id, int width,
                                                        int height, int pixel_format,
                                                        int samples,
                                                        unsigned long num_color_targets);
// One rectangle colour texture, clamped, and a depth render buffer.
QOZ_API int qoz_gpu_render_target_create_rect(int window_id, int* rt_id, int width, int height,
                                              int pixel_format, bool linear_filtering,
                                              int samples);
// layers_as_color_targets: every layer at a colour attachment of its own; else layer 0 at
// attachment 0 until another is chosen.
QOZ_API int qoz_gpu_render_target_create_2d_array(int window_id, int* rt_id,
                                                  unsigned long num_layers,
                                                  bool layers_as_color_targets, int width,
                                                  int height, int pixel_format, int depth_kind,
                                                  bool linear_filtering, bool clamp_addressing);
// color: non-zero makes a colour cube map; face +X is attached until another is chosen.
QOZ_API int qoz_gpu_render_target_create_cube(int window_id, int* rt_id, int size,
                                              int pixel_format, int color, int depth_kind,
                                              bool linear_filtering, bool clamp_addressing);
// A depth texture alone, clamped.
QOZ_API int qoz_gpu_render_target_create_depth_only(int window_id, int* rt_id, int width,
                                                    int height, bool linear_filtering);
QOZ_API int qoz_gpu_render_target_create_depth_only_rect(int window_id, int* rt_id, int width,
                                                         int height, bool linear_filtering);
// An empty target with an id and no GPU objects, for qoz_gpu_render_target_init_2d.
QOZ_API int qoz_gpu_render_target_alloc(int window_id, int* rt_id);
// Sets an allocated target up as a 2D (multisampled with samples above 0) target; the pixel
// format goes to the renderer as given. The renderer's answer; 0 for an unknown id.
QOZ_API int qoz_gpu_render_target_init_2d(int window_id, int rt_id, int width, int height,
                                          int pixel_format, unsigned long num_color_targets,
                                          bool depth_as_render_buffer, bool linear_filtering,
                                          bool clamp_addressing, int samples);

// ---- Using, on the calling render thread's window ----

// rt_id 0 binds the window's default framebuffer: 1. Else bind makes the target's framebuffer
// current (0 for an unknown id) and !bind restores the default one.
QOZ_API int qoz_gpu_render_target_bind(int window_id, int rt_id, bool bind);
// Frees the target and its GPU objects; a target the window publishes stops being published.
// 0 for an unknown id, so a second kill of one id answers 0.
QOZ_API int qoz_gpu_render_target_kill(int window_id, int rt_id);
// 1 whenever the window is found, even for an unknown id.
QOZ_API int qoz_gpu_render_target_resize(int window_id, int rt_id, int width, int height);
// Clear the bound framebuffer (not necessarily the target named): one colour draw buffer, or the
// depth buffer. An id that names no target clears nothing. 1 whenever the window is found.
QOZ_API int qoz_gpu_render_target_clear_color_buffer(int window_id, int rt_id,
                                                     int draw_buffer_index, float r, float g,
                                                     float b, float a);
QOZ_API int qoz_gpu_render_target_clear_depth_buffer(int window_id, int rt_id, float depth);

// ---- Layer and face drawn into, on the window given by id ----
// 1 once the target is found (a layer past the array is then left as it was), 0 for an unknown
// id. A face outside 0 to 5 (+X, -X, +Y, -Y, +Z, -Z) is refused: 0, nothing attached.
QOZ_API int qoz_gpu_render_target_2d_array_set_draw_layer(int window_id, int rt_id,
                                                         unsigned long layer);
QOZ_API int qoz_gpu_render_target_cubemap_set_draw_face(int window_id, int rt_id, int face);

// ---- Resolving multisampled targets, on the calling render thread's window ----
// Copies colour 0 and depth from the source to the destination over their full sizes; the
// second form copies what is asked between the two colour indexes. 1 when both targets are
// found, else 0; 0 too for a colour index of 8 or more, which no target has.
QOZ_API int qoz_gpu_render_target_resolve_multisampling(int window_id, int rt_src, int rt_dst);
QOZ_API int qoz_gpu_render_target_resolve_multisampling_v2(int window_id, int rt_src,
                                                           int rt_dst,
                                                           unsigned long src_color_index,
                                                           unsigned long dst_color_index,
                                                           bool color, bool depth);

// ---- Publishing and the explicit-API entry points, on the calling render thread's window ----
// Makes the target the window's published frame source; an unknown id clears it. 1.
QOZ_API int qoz_gpu_render_target_use_with_syphon(int window_id, int rt_id);
// The renderer's answer; the OpenGL renderer submits nothing and answers 0.
QOZ_API int qoz_gpu_render_target_submit(int window_id, int rt_id);
// CMAA anti-aliasing of the framebuffer bound now; 0 when the GL lacks the entry point.
QOZ_API int qoz_gpu_render_target_apply_cmaa_intel(int rt_id);

// ---- Explicit-API options, stored for other renderers (window by id; 0 for an unknown id) ----
QOZ_API int qoz_gpu_render_target_d3d12_set_optimized_clear_color(int window_id, int rt_id,
                                                                  float r, float g, float b,
                                                                  float a);
QOZ_API int qoz_gpu_render_target_d3d12_set_texture_update_options(int window_id, int rt_id,
                                                                   unsigned int first,
                                                                   unsigned int second);
// 0 for a colour slot of 8 or more.
QOZ_API int qoz_gpu_render_target_d3d12_set_color_handle_index(int window_id, int rt_id,
                                                               unsigned long slot,
                                                               unsigned long handle_index);
QOZ_API int qoz_gpu_render_target_d3d12_set_depth_handle_index(int window_id, int rt_id,
                                                               unsigned long handle_index);

}  // extern "C"
