// The script API's material functions: creating materials, binding them to a window's renderer,
// their GPU program and textures, and their colours and fixed-function switch.
//
// The functions that take a window id first work in that window (0: the current window); the
// others always in the current window. Every function answers 0, without effect and unlogged,
// when the core, the window or the material is missing or the id names another kind of node.
// The `_ptr` forms take engine addresses and answer 0 for any address that is not a live
// engine material (or, for renderers, not the renderer of a live window). Colours are r, g, b,
// a.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creation ----
// A window id that names no window is no failure: the material then belongs to the scene only.
QOZ_API int qoz_material_create(int window_id, int* material_id);

// ---- Binding: the program, the textures, then the fixed-function colours ----
// 0 while the window has no renderer.
QOZ_API int qoz_material_bind(int window_id, int material_id);
QOZ_API int qoz_material_bind_ptr(void* renderer, void* material);

// ---- GPU program ----
// A program id that names no program clears the material's program, and answers 1.
QOZ_API int qoz_material_set_gpu_program(int material_id, int program_id);
// Writes 0 for a material without a program; a null pointer is skipped.
QOZ_API int qoz_material_get_gpu_program(int material_id, int* program_id);

// ---- Textures ----
// 0 when the texture id names no texture. The same texture may be added twice; removing takes
// out its first entry and answers 0 when the material does not hold it.
QOZ_API int qoz_material_add_texture(int material_id, int texture_id);
QOZ_API int qoz_material_remove_texture(int material_id, int texture_id);

// ---- Fixed-function colours: the state pointer is required ----
QOZ_API int qoz_material_use_fixed_colors(int material_id, bool state);
QOZ_API int qoz_material_use_fixed_colors_ptr(void* material, bool state);
QOZ_API int qoz_material_get_use_fixed_colors_state(int material_id, bool* state);
QOZ_API int qoz_material_get_use_fixed_colors_state_ptr(void* material, bool* state);

// ---- Colours ----
QOZ_API int qoz_material_set_ambient_ptr(void* material, float r, float g, float b, float a);
QOZ_API int qoz_material_set_diffuse_ptr(void* material, float r, float g, float b, float a);
QOZ_API int qoz_material_set_specular_ptr(void* material, float r, float g, float b, float a,
                                          float shininess);
QOZ_API int qoz_material_set_opacity_ptr(void* material, float opacity);

}  // extern "C"
