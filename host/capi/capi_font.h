// The script API's font functions: bitmap text drawn at once with the renderer's built-in
// font, BMFont fonts read from their XML layout and page image, and TrueType fonts baked from a
// file or from the fonts built into the host library. Every font is a font node of the window;
// scripts know it by its engine node's id.
#pragma once

#include "host/core/export.h"

extern "C" {

// ---- Bitmap fonts ----

// ---- BMFont fonts ----

// ---- TrueType fonts ----
// Baked with stb_truetype into a one-channel bitmap, from a file or from one of the fonts built
// into the host library, chosen by key: "roboto_bold", "roboto_medium", "roboto_medium_italic",
// "technott", "hacked", "top_secret", "timeless_bold", "vcr_osd_mono1" (compared on at most 32
// characters, case counts). A failed creation leaves no node behind. The bitmap becomes the
// font's texture, or a layer of a 2D array texture, once: the second of these calls answers 0.
// Per frame: reset, queue texts, update, bind the texture and a GPU program, render. Bitmap
// sizes past the range of int are refused. Nothing here writes a message.

// `filename` is opened as given. Characters first_char to first_char + num_chars - 1.
QOZ_API int qoz_utils_stbtt_font_load(int window, int* id, const char* filename,
                                      float pixel_height, unsigned long bitmap_width,
                                      unsigned long bitmap_height, unsigned long first_char,
                                      unsigned long num_chars);
// Characters 32 to 287.
QOZ_API int qoz_utils_stbtt_font_load_built_in(int window, int* id, const char* key,
                                               float pixel_height, unsigned long bitmap_width,
                                               unsigned long bitmap_height);

// These three find the font anywhere in the scene; the window lends its renderer (and, for the
// layer, its 2D array texture).
QOZ_API int qoz_utils_stbtt_font_build_texture(int window, int font, unsigned long index);
QOZ_API int qoz_utils_stbtt_font_update_texture_2d_array_layer(int window, int font, int texture,
                                                               unsigned long layer);
// Lets go of the font's textures, vertex buffers and baked characters; the font stays.
QOZ_API int qoz_utils_stbtt_font_kill(int window, int font);

// Makes the font's texture a texture node of the window on the first call, so that the texture
// functions find it by the id written. 0 for a font without texture or a null `texture_id`.
QOZ_API int qoz_utils_stbtt_font_get_texture(int window, int font, int* texture_id);
// The sum of the advance widths of the text's bytes, in pixels.
QOZ_API int qoz_utils_stbttf_get_string_width(int window, int font, const char* text,
                                              unsigned long* width);
// Any non-zero state maps the GPU buffer; stbtt_font_update takes its own flag.
QOZ_API int qoz_utils_font_map_gpu_memory_for_update(int window, int font, int state);

// Texts queue at (x, -y, 0); the _v2 forms continue where the previous text of the batch ended.
// Once window and font are found these answer 1, a full batch (512 texts) included; a null text
// answers 0.
QOZ_API int qoz_utils_stbtt_font_draw_text_2d(int window, int font, int x, int y, float r,
                                              float g, float b, float a, const char* text);
QOZ_API int qoz_utils_stbtt_font_draw_wtext_2d(int window, int font, int x, int y, float r,
                                               float g, float b, float a, const wchar_t* text);
QOZ_API int qoz_utils_stbtt_font_draw_text_2d_v2(int window, int font, float r, float g, float b,
                                                 float a, const char* text);
QOZ_API int qoz_utils_stbtt_font_draw_wtext_2d_v2(int window, int font, float r, float g,
                                                  float b, float a, const wchar_t* text);
QOZ_API int qoz_utils_stbtt_font_draw_reset(int window, int font);
// Lays the batch out into the vertex buffer, through a mapping of it when `mapped` is exactly 1.
QOZ_API int qoz_utils_stbtt_font_update(int window, int font, int mapped);
// Draws with the font node's transform and whatever texture and program are bound.
QOZ_API int qoz_utils_stbtt_font_render(int window, int font);

}  // extern "C"
