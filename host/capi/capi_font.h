// The script API's font functions: bitmap text drawn at once with the renderer's built-in
// font, BMFont fonts read from their XML layout and page image, and TrueType fonts baked from a
// file or from the fonts built into the host library. Every font is a font node of the window;
// scripts know it by its engine node's id.
#pragma once

#include "host/core/export.h"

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

}  // extern "C"
