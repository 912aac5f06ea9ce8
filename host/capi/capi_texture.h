// The script API's texture binds: textures on the texture units of a window's renderer before a
// draw, as images for programs that load and store, bindless residency, unit resets and the
// textures of render targets. They run on the render thread of the window, whose GL context is
// current, and log nothing.
//
// The id forms take the window id first (0: the current window) and answer 0 without the window.
// A texture or render-target id that names nothing still acts on the unit: the unit is cleared,
// so that no texture of an earlier bind stays on it. The `_ptr` forms take a renderer pointer,
// 0 unless it is the renderer of a live window, and a texture pointer, treated like an id that
// names nothing unless it is a live texture (null included).
#pragma once

#include "host/core/export.h"

extern "C" {

// ---- Plain binds ----
// The renderer's answer: 0 for a unit the renderer does not have (a negative one included) and
// for a texture that is not on the GPU yet. Pixels changed on the CPU side since the last
// transfer follow a bind that took.
QOZ_API int QOZ_C_Texture_Activate(int window_id, int texture_id, int unit);
QOZ_API int QOZ_C_Texture_Activate_ptr(void* renderer, void* texture, int unit);
// Leaves the unit empty whether or not the texture is found.
QOZ_API int QOZ_C_Texture_Deactivate(int window_id, int texture_id, int unit);
QOZ_API int QOZ_C_Texture_Deactivate_ptr(void* renderer, void* texture, int unit);

// ---- Image binds ----
// Access from a text: one beginning with "GL_WRITE_O" is write only, else one beginning with
// "GL_READ_O" read only; any other text, the empty one and null read and write. The `_ptr`
// forms take the code itself: 1 write only, 2 read only, anything else read and write.
QOZ_API int qoz_texture_image_bind(int window_id, int texture_id, unsigned long unit,
                                   const char* access);
QOZ_API int qoz_texture_image_bind_ptr(void* renderer, void* texture, unsigned long unit,
                                       int access);
// Clears the image unit; the access reaches the renderer only when the texture is not found.
QOZ_API int qoz_texture_image_unbind(int window_id, int texture_id, unsigned long unit,
                                     const char* access);
QOZ_API int qoz_texture_image_unbind_ptr(void* renderer, void* texture, unsigned long unit,
                                         int access);

// ---- Bindless residency, unit resets, explicit-API root ----
// Non-zero `resident` makes the texture's bindless handle resident, 0 non-resident; the
// renderer's answer. 0 for an id that names no texture.
QOZ_API int qoz_texture_bindless_make_resident(int window_id, int texture_id, int resident);
// Empties every target of the unit and clears its image binding and texturing states; 0 for a
// unit the renderer does not have.
QOZ_API int QOZ_C_Texture_ResetTextureUnit(int window_id, unsigned long unit);
QOZ_API int QOZ_C_Texture_ResetTextureUnit_ptr(void* renderer, unsigned long unit);
// Only explicit-API renderers have a texture root; the OpenGL renderer answers 1.
QOZ_API int qoz_texture_d3d12_bind_root(int window_id);

// ---- Render-target textures ----
// A render-target id that names none of the window renderer's targets (0 included: the script
// libraries unbind that way) resets the unit and answers 0. A found target answers 1: the
// renderer's binds of a target's textures give no answer, and a colour index of 8 or more
// binds nothing. The rectangle bind answers the renderer's answer.
QOZ_API int QOZ_C_Texture_Activate_RT_Color(int window_id, int render_target_id,
                                            unsigned long color_index, int unit);
QOZ_API int QOZ_C_Texture_Activate_RT_Depth(int window_id, int render_target_id, int unit);
QOZ_API int qoz_texture_bind_rt_color_cubemap(int window_id, int render_target_id, int unit);
QOZ_API int qoz_texture_bind_rt_depth_cubemap(int window_id, int render_target_id, int unit);
// Colour attachment 0 as a rectangle texture.
QOZ_API int QOZ_C_Texture_Activate_Rect_RT_Color(int window_id, int render_target_id, int unit);

}  // extern "C"
