// The script API's bitmap and BMFont font functions: text drawn at once with the renderer's own
// glyphs, and BMFont fonts whose queued texts become a vertex buffer each frame. The TrueType
// functions are in capi_font_truetype.cpp.
#include "host/capi/capi_font.h"

#include <string>

#include "core/foundation/renderer.h"
#include "core/gpu/texture.h"
#include "core/scene/font.h"
#include "host/capi/capi_font_common.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// Turns an address kept by a script into a font only while a live font node stands there, and
// gives null otherwise. The drawing helpers accept that null and answer 0, so the address forms
// can pass the result straight in.
vyk::Font* live_font(const void* pointer)
{
    return capi::live_node_as<vyk::Font>(pointer, vyk::NODE_TYPE_FONT);
}

// ---- Bitmap fonts ----

struct Colour {
    // The callers fill this by position with {r, g, b, a}, so the order of the fields matters.
    float r, g, b, a;
};

// The renderer's own glyphs are drawn by the fixed pipeline, so no program may be active while
// they are; the script's program is active again afterwards.
template <class Draw>
void without_program(vyk::Renderer& renderer, Draw draw)
{
    // Read before the deactivation, since afterwards the renderer could no longer tell which
    // program to bring back.
    vyk::GpuProgramData* active = renderer.gpu_program_get_active_program();
    renderer.gpu_program_deactivate(nullptr);
    draw();
    // With no program active before, there is none to restore and the renderer stays without one.
    if (active)
        renderer.gpu_program_activate(active);
}

// What the renderer draws, or refuses to draw, is not reported: the objects were found.
int render_2d(vyk::Font* font, vyk::Renderer* renderer, vyk::RenderWindow* render_window, int x,
              int y, const Colour& c, const char* text, unsigned long length)
{
    // The render window is not tested here: the id form takes it from a window it has found, and
    // the address form checks it before calling.
    if (!font || !renderer)
        return 0;
    without_program(*renderer, [&] {
        font->bitmap_font_linux_render(renderer, render_window, x, y, c.r, c.g, c.b, c.a, text,
                                       length);
    });
    return 1;
}

int render_3d(vyk::Font* font, vyk::Renderer* renderer, float x, float y, float z,
              const Colour& c, const char* text, unsigned long length)
{
    if (!font || !renderer)
        return 0;
    without_program(*renderer, [&] {
        // The fixed pipeline's matrices: the renderer's projection and view, the font's
        // transform.
        font->bind_gpu_program_uniforms(renderer, nullptr, true);
        // Comes after the matrices are loaded, since the glyphs are placed through them, and stays
        // inside without_program so that both steps run with no program active.
        renderer->font_bitmap_linux_render_3d(font->get_font_data(), x, y, z, c.r, c.g, c.b, c.a,
                                              text, length);
    });
    return 1;
}

// ---- BMFont fonts ----

// Once window and font are found the answer is 1, whatever the font's operation says.
template <class Action>
int with_font(int window_id, int font_id, Action action)
{
    // The window is kept, not just the font, because the action also gets the window's renderer.
    // Actions that only queue or set a value ignore it.
    qoz::Window3D* window = capi::window(window_id);
    vyk::Font* font = window ? capi::window_font(window_id, font_id) : nullptr;
    if (!font)
        return 0;
    action(*font, window->get_renderer());
    return 1;
}

}  // namespace

// ---- Bitmap fonts ----

QOZ_API int QOZ_C_Utils_BitmapFontCreate(int window_id, int* font_id, const char* /*name*/,
                                         int /*height*/)
{
    qoz::Window3D* window = capi::window(window_id);
    // One null test on the font covers both a missing window and a node that carries no font.
    vyk::Font* font = window ? capi::font_of(capi::create_font_node(*window)) : nullptr;
    if (!font)
        return 0;
    // The id is optional; without it the font is still created and stays in the window.
    if (font_id)
        *font_id = font->getid();
    // In a window of 800 × 600 the rectangle becomes 0, 0, 800, 600. It is copied once and does
    // not follow the window's size.
    font->set_viewport_info(0, 0, window->get_width(), window->get_height());
    return 1;
}

QOZ_API int QOZ_C_Utils_BitmapFontSetViewportInfo(int window_id, int font_id, int x, int y,
                                                  int width, int height)
{
    vyk::Font* font = capi::window_font(window_id, font_id);
    if (!font)
        return 0;
    font->set_viewport_info(x, y, width, height);
    return 1;
}

QOZ_API int QOZ_C_Utils_BitmapFontRender(int window_id, int font_id, int x, int y, float r,
                                         float g, float b, float a, const char* text,
                                         unsigned long length)
{
    // Looked up apart from the font because the renderer and the render window come from it.
    qoz::Window3D* window = capi::window(window_id);
    vyk::Font* font = window ? capi::window_font(window_id, font_id) : nullptr;
    return font ? render_2d(font, window->get_renderer(), window->get_render_window(), x, y,
                            {r, g, b, a}, text, length)
                : 0;
}

QOZ_API int qoz_utils_bitmap_font_render_3d(int window_id, int font_id, float x, float y,
                                            float z, float r, float g, float b, float a,
                                            const char* text, unsigned long length)
{
    qoz::Window3D* window = capi::window(window_id);
    vyk::Font* font = window ? capi::window_font(window_id, font_id) : nullptr;
    return font ? render_3d(font, window->get_renderer(), x, y, z, {r, g, b, a}, text, length)
                : 0;
}

QOZ_API int QOZ_C_Utils_GetFontPtr(int font_id, void** font)
{
    if (!font)
        return 0;
    *font = capi::scene_font(font_id);
    return 1;
}

QOZ_API int QOZ_C_Utils_BitmapFontSetViewportInfo_ptr(void* font, int x, int y, int width,
                                                      int height)
{
    // The address is checked again on each use, because the font may have gone since the script
    // asked for it.
    vyk::Font* live = live_font(font);
    if (!live)
        return 0;
    live->set_viewport_info(x, y, width, height);
    return 1;
}

QOZ_API int QOZ_C_Utils_BitmapFontRender_Ptr(void* font, void* renderer, void* render_window,
                                             int x, int y, float r, float g, float b, float a,
                                             const char* text, unsigned long length)
{
    // Tested here because render_2d checks only the font and the renderer.
    vyk::RenderWindow* live_window = capi::live_render_window(renderer, render_window);
    if (!live_window)
        return 0;
    return render_2d(live_font(font), capi::live_renderer(renderer), live_window, x, y,
                     {r, g, b, a}, text, length);
}

QOZ_API int qoz_utils_bitmap_font_render_3d_ptr(void* renderer, void* font, float x, float y,
                                                float z, float r, float g, float b, float a,
                                                const char* text, unsigned long length)
{
    // The renderer comes before the font in this function, the other way round from
    // QOZ_C_Utils_BitmapFontRender_Ptr. Both are void pointers, so the compiler does not notice a
    // swap. No render window is needed, as the 3D drawing takes none.
    return render_3d(live_font(font), capi::live_renderer(renderer), x, y, z, {r, g, b, a}, text,
                     length);
}

// ---- BMFont fonts ----

QOZ_API int qoz_utils_bm_font_create(int window_id, int* font_id, const char* charset_file,
                                     const char* folder, bool absolute_folder)
{
    // Refused before a node is made, so there is nothing to undo.
    if (!charset_file)
        return 0;
    qoz::Core3D* core = capi::core();
    qoz::Window3D* window = capi::window(window_id);
    if (!core || !window)
        return 0;
    // The node is kept beside its font because discard_node below needs the node.
    qoz::SceneNodeFont* node = capi::create_font_node(*window);
    vyk::Font* font = capi::font_of(node);
    if (!font)
        return 0;

    // Plain concatenation: a folder without its trailing separator runs into the file name.
    std::string prefix = absolute_folder ? std::string() : core->get_scenegraph_directory();
    // With the scene directory "demo/", the folder "fonts/" and the charset file "a.xml" the
    // description is read from "demo/fonts/a.xml". The page image uses the same prefix.
    if (folder)
        prefix += folder;
    // The image name is asked for only after the description was read. A failed read and a missing
    // or empty name therefore meet in one test.
    const bool described = font->bm_load_charset((prefix + charset_file).c_str());
    const char* image = described ? font->bm_get_charset_image_filename() : nullptr;
    if (!image || image[0] == '\0') {
        // The node was created in the window before the description was read, so a failure has to
        // remove it. `font` must not be used after this.
        capi::discard_node(*window, node);
        return 0;
    }
    // Kept: a page image that does not load still gives a font, one without charset texture,
    // on which the update builds nothing.
    font->bm_load_charset_texture(window->get_renderer(), (prefix + image).c_str());
    // Written only on success: a failed call leaves *font_id as it was.
    if (font_id)
        *font_id = font->getid();
    return 1;
}

QOZ_API int qoz_utils_bm_font_draw_text_2d(int window_id, int font_id, int x, int y, float r,
                                           float g, float b, float a, const char* text)
{
    if (!text)
        return 0;
    // Only queues the text; it reaches the vertex buffer with the next qoz_utils_bm_font_update.
    return with_font(window_id, font_id, [&](vyk::Font& font, vyk::Renderer*) {
        font.bm_draw_text_2d(x, y, r, g, b, a, text);
    });
}

QOZ_API int qoz_utils_bm_font_draw_text_3d(int window_id, int font_id, float x, float y,
                                           float z, float r, float g, float b, float a,
                                           const char* text)
{
    if (!text)
        return 0;
    return with_font(window_id, font_id, [&](vyk::Font& font, vyk::Renderer*) {
        font.bm_draw_text_3d(x, y, z, r, g, b, a, text);
    });
}

QOZ_API int qoz_utils_bm_font_get_charset_texture(int window_id, int font_id, int* texture_id)
{
    qoz::Window3D* window = capi::window(window_id);
    // A null out-pointer is folded into the font lookup, so it takes the same way out as a missing
    // window or font and registers nothing.
    vyk::Font* font = window && texture_id ? capi::window_font(window_id, font_id) : nullptr;
    vyk::Texture* texture = font ? font->bm_get_charset_texture() : nullptr;
    // Registration comes before the id is written, so a script never receives an id that the
    // texture functions cannot find.
    if (!texture || !capi::register_font_texture(*window, *texture))
        return 0;
    *texture_id = texture->getid();
    return 1;
}

QOZ_API int qoz_utils_bm_font_set_scale(int window_id, int font_id, float scale)
{
    return with_font(window_id, font_id,
                     [&](vyk::Font& font, vyk::Renderer*) { font.bm_set_scale(scale); });
}

QOZ_API int qoz_utils_bm_font_draw_reset(int window_id, int font_id)
{
    // Belongs before the frame's first queued text, since it clears the batch that the draw
    // functions fill.
    return with_font(window_id, font_id,
                     [](vyk::Font& font, vyk::Renderer*) { font.bm_draw_reset(); });
}

QOZ_API int qoz_utils_bm_font_update(int window_id, int font_id, int mapped_gpu_memory)
{
    // Needs the frame's texts queued already, and must run before the render call, which draws the
    // buffer built here.
    return with_font(window_id, font_id, [&](vyk::Font& font, vyk::Renderer* renderer) {
        font.bm_update_vb(renderer, mapped_gpu_memory == 1);
    });
}

QOZ_API int qoz_utils_bm_font_render(int window_id, int font_id)
{
    // Draws what the last update built; a text queued after that update is not in the buffer yet.
    return with_font(window_id, font_id,
                     [](vyk::Font& font, vyk::Renderer* renderer) { font.bm_render_vb(renderer); });
}
