// The script API's light functions: creating lights, their slot number and colours, binding
// them to a window's renderer, and the renderer's two-sided lighting switch.
//
// Every function takes the window id first (0: the current window) and answers 0, without
// effect and unlogged, when the core, the window or the light is missing or the id names
// another kind of node. The two that reach the renderer also answer 0 when it refused the
// fixed-function call (a core-profile window, a slot past the GL's lights), which the renderer
// logs. Getters write only on 1 and skip null out-pointers. Colours are r, g, b, a.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creation ----
// A window id that names no window is no failure: the light then belongs to the scene only.
QOZ_API int qoz_light_create(int window_id, int* light_id);

// ---- Slot and binding ----
// The slot names the light's uniforms ("vyk_light_diffuse_2") and its fixed-function light.
QOZ_API int qoz_light_set_index(int window_id, int light_id, unsigned int index);
// Sends the light to the window's renderer: a new light sets the fixed-function light of its
// slot, one whose fixed-function path a scene switched off the uniforms of its slot in the
// program active then. 0 while the window has no renderer.
QOZ_API int qoz_light_bind(int window_id, int light_id);
// No light is involved: the window's renderer lights both sides of faces, or only the front.
QOZ_API int qoz_light_model_double_side(int window_id, int state);

// ---- Colours ----
QOZ_API int qoz_light_set_ambient(int window_id, int light_id, float r, float g, float b,
                                  float a);
QOZ_API int qoz_light_set_diffuse(int window_id, int light_id, float r, float g, float b,
                                  float a);
QOZ_API int qoz_light_set_specular(int window_id, int light_id, float r, float g, float b,
                                   float a);
QOZ_API int qoz_light_get_ambient(int window_id, int light_id, float* r, float* g, float* b,
                                  float* a);
QOZ_API int qoz_light_get_diffuse(int window_id, int light_id, float* r, float* g, float* b,
                                  float* a);
QOZ_API int qoz_light_get_specular(int window_id, int light_id, float* r, float* g, float* b,
                                   float* a);

}  // extern "C"
