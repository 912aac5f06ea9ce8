// The script API's font functions: bitmap text drawn at once with the renderer's built-in
// font, BMFont fonts read from their XML layout and page image, and TrueType fonts baked from a
// file or from the fonts built into the host library, and text laid out by the text plug-in.
// Every font is a font node of the window; scripts know it by its engine node's id.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Bitmap fonts ----
// Text drawn at once, in the current frame, with the renderer's own glyphs and no shader: the
// GPU program active before a drawing call is active again after it. A drawing call that found
// its objects answers 1 even when the renderer drew nothing (null text, length 0). The length
// is only tested for 0: the text is drawn up to its terminating zero.

// The name and the height are not used. The font's viewport is the window's size at creation;
// a resized window needs QOZ_C_Utils_BitmapFontSetViewportInfo.
QOZ_API int QOZ_C_Utils_BitmapFontCreate(int window_id, int* font_id, const char* name,
                                         int height);
// x and y of a 2D text count from the left and top edges of this rectangle, in pixels.
QOZ_API int QOZ_C_Utils_BitmapFontSetViewportInfo(int window_id, int font_id, int x, int y,
                                                  int width, int height);
QOZ_API int QOZ_C_Utils_BitmapFontRender(int window_id, int font_id, int x, int y, float r,
                                         float g, float b, float a, const char* text,
                                         unsigned long length);
// At the 3D raster position (x, y, z), through the font node's transform and the renderer's
// projection and view.
QOZ_API int qoz_utils_bitmap_font_render_3d(int window_id, int font_id, float x, float y,
                                            float z, float r, float g, float b, float a,
                                            const char* text, unsigned long length);
// The font of that id in the scene, or null when the id names no font; 0 only for a null
// out-pointer.
QOZ_API int QOZ_C_Utils_GetFontPtr(int font_id, void** font);
// The address forms take a font from QOZ_C_Utils_GetFontPtr, a renderer from
// QOZ_C_Utils_GetRendererPtr and a render window from QOZ_C_Utils_GetRenderWindowPtr. They
// answer 0 for an address that is not a live engine font, not the renderer of a live window,
// or not the render window of the window that draws with that renderer.
QOZ_API int QOZ_C_Utils_BitmapFontSetViewportInfo_ptr(void* font, int x, int y, int width,
                                                      int height);
QOZ_API int QOZ_C_Utils_BitmapFontRender_Ptr(void* font, void* renderer, void* render_window,
                                             int x, int y, float r, float g, float b, float a,
                                             const char* text, unsigned long length);
QOZ_API int qoz_utils_bitmap_font_render_3d_ptr(void* renderer, void* font, float x, float y,
                                                float z, float r, float g, float b, float a,
                                                const char* text, unsigned long length);

// ---- BMFont fonts ----
// A character set described in the BMFont XML layout with one page image. Per frame: reset,
// queue texts, update, then render with the charset texture and a GPU program bound by the
// caller; the font node's transform applies. A font queues at most 512 texts; later ones are
// dropped, and the queueing call still answers 1. Once window and font are found the answer is
// 1 whatever the font's own operation reports. Nothing here writes a message.

// Reads the description at folder + charset file, then its page image at folder + image name;
// unless the folder is absolute, the scene directory comes first. The parts are joined as they
// are, with no separator added; a null folder is an empty one. 0, with the new node gone again,
// when the description cannot be read or names no page image. A page image that does not load
// still gives a font (answer 1), one without charset texture.
QOZ_API int qoz_utils_bm_font_create(int window_id, int* font_id, const char* charset_file,
                                     const char* folder, bool absolute_folder);
// A 2D text is queued at (x, -y, 0): a script's y grows downwards. 0 for a null text.
QOZ_API int qoz_utils_bm_font_draw_text_2d(int window_id, int font_id, int x, int y, float r,
                                           float g, float b, float a, const char* text);
QOZ_API int qoz_utils_bm_font_draw_text_3d(int window_id, int font_id, float x, float y,
                                           float z, float r, float g, float b, float a,
                                           const char* text);
// The charset texture's id. The first call makes the texture a texture node of the window, so
// that the texture functions find it by that id; later calls find that node. 0 for a null
// out-pointer or a font without charset texture.
QOZ_API int qoz_utils_bm_font_get_charset_texture(int window_id, int font_id, int* texture_id);
QOZ_API int qoz_utils_bm_font_set_scale(int window_id, int font_id, float scale);
QOZ_API int qoz_utils_bm_font_draw_reset(int window_id, int font_id);
// The value 1 writes the vertices through a mapping of the GPU buffer; any other value into
// the CPU copy, which is then uploaded. A font without charset texture builds nothing.
QOZ_API int qoz_utils_bm_font_update(int window_id, int font_id, int mapped_gpu_memory);
QOZ_API int qoz_utils_bm_font_render(int window_id, int font_id);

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

// ---- Text through the text plug-in ----
// Anti-aliased text of any font file, baked by the text plug-in into an atlas per font. The
// plug-in keeps the fonts, known by its ids; a text object is a font node of the current window
// that carries the plug-in's vertex buffer, known by the node's id, and its transform applies to
// the drawn text. Every function works on the current window with its renderer and answers 0
// without the text plug-in, the core or that window. A text object id that names no font node
// of the window reaches the plug-in as no font: the plug-in's 0, except the single-object
// render, which then draws nothing and answers 1. Nothing here writes a message.

// The plug-in's font id is written when `font_id` is given, 0 included; 1 for an id above 0.
// A null file name loads nothing and asks no plug-in: 0 is written.
QOZ_API int qoz_utils_ftgl_font_load(int* font_id, const char* filename, float pixel_size,
                                     unsigned long atlas_width, unsigned long atlas_height,
                                     int render_mode, float outline_thickness);
// 0 when no font has the id.
QOZ_API int qoz_utils_ftgl_font_kill(int font_id);
// Kills every plug-in font and the plug-in's font GPU program.
QOZ_API int qoz_utils_ftgl_font_killall();
// A new text object of the current window for that font, written when `text_id` is given. A
// null format takes the plug-in's default. Font 0 writes 0 and answers 0 before anything else,
// and makes no node. A font the plug-in does not know still makes the node (answer 1), one
// that every add, clear and draw then refuses.
QOZ_API int qoz_utils_ftgl_text2d_init(int* text_id, int font_id, const char* vertex_format);
// Frees the text data; the node stays, and adds, clears and draws on it answer 0 from then on.
QOZ_API int qoz_utils_ftgl_text2d_cleanup(int text_id);
// Appends the text's glyphs at (x, -y, 0): a script's y grows downwards. 0 for a null text.
QOZ_API int qoz_utils_ftgl_text2d_add(int text_id, float x, float y, float r, float g, float b,
                                      float a, const char* text);
// Appends at (x, y, z). 0 for a null text.
QOZ_API int qoz_utils_ftgl_text3d_add(int text_id, float x, float y, float z, float r, float g,
                                      float b, float a, const char* text);
// Setup, draw and finish for one object, with the plug-in's program or the active one.
QOZ_API int qoz_utils_ftgl_text2d_render(int text_id);
// Empties the object's vertex buffer.
QOZ_API int qoz_utils_ftgl_text2d_clear(int text_id);
// Several objects drawn with one state setup: setup once, draw each, finish once. A GPU
// program id that names no program of the window draws with the plug-in's own program, or the
// renderer's active one.
QOZ_API int qoz_utils_ftgl_text2d_render_setup(int gpu_program_id);
QOZ_API int qoz_utils_ftgl_text2d_render_draw(int text_id, int gpu_program_id);
QOZ_API int qoz_utils_ftgl_text2d_render_finish();
// The plug-in's demo text: built once from the font file, drawn each frame, freed. A null
// file name starts nothing.
QOZ_API int qoz_utils_ftgl_demo_start(const char* font_filename);
QOZ_API int qoz_utils_ftgl_demo_stop();
QOZ_API int qoz_utils_ftgl_demo_render();

}  // extern "C"
