// The script API's TrueType fonts: creation from a file or a built-in font, the texture made
// from the baked bitmap, widths, and the text batch drawn as textured quads.
#include <climits>
#include <cstring>

#include "core/foundation/node_type.h"
#include "core/gpu/texture.h"
#include "core/scene/font.h"
#include "host/capi/builtin_font.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_font_common.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// Keys are compared on at most this many characters.
const size_t BUILTIN_KEY_LENGTH = 32;

// ---- Lookups ----

// A font with the window whose renderer serves it.
struct WindowFont {
    qoz::Window3D* window;
    vyk::Font* font;

    explicit operator bool() const { return window && font; }
};

// The text functions find the font in the window.
WindowFont font_in_window(int window_id, int font_id)
{
    return {capi::window(window_id), capi::window_font(window_id, font_id)};
}

// The texture-making functions and kill find the font anywhere in the scene, and use the window
// only for its renderer.
WindowFont font_in_scene(int window_id, int font_id)
{
    return {capi::window(window_id), capi::scene_font(font_id)};
}

// Runs the operation on the found font with its window's renderer: 1 once the font is found,
// else 0 without running it.
template <class Operation>
int on_font(const WindowFont& found, Operation operation)
{
    if (!found)
        return 0;
    operation(*found.font, found.window->get_renderer());
    return 1;
}

// The text functions find the font in the window, and answer 0 without a text.
template <class Char, class Operation>
int on_text(int window_id, int font_id, const Char* text, Operation operation)
{
    const WindowFont found = font_in_window(window_id, font_id);
    if (!text)
        return 0;
    return on_font(found, [&](vyk::Font& font, vyk::Renderer*) { operation(font); });
}

const capi::BuiltinFont* find_builtin_font(const char* key)
{
    for (unsigned long i = 0; i < capi::NUM_BUILTIN_FONTS; ++i)
        if (std::strncmp(capi::BUILTIN_FONTS[i].key, key, BUILTIN_KEY_LENGTH) == 0)
            return &capi::BUILTIN_FONTS[i];
    return nullptr;
}

// ---- Creation ----

// The bitmap the font is baked into becomes a texture of the window's renderer: a side past its
// limit is refused before the bitmap is made (and nothing past it wraps into a size nobody
// asked for as the bake's int).
bool font_bitmap_fits(const char* function, int window_id, unsigned long width,
                      unsigned long height)
{
    qoz::Window3D* window = capi::window(window_id);
    return window && capi::sides_fit(function, window->get_renderer(), {width, height});
}

// The font node is filed in the scene and the window before the bake, which needs the engine
// font. A bake that fails takes the node away again: the script gets no id for it, and a
// script retrying every frame would pile up fonts nobody can reach.
template <class Bake>
int create_font(int window_id, int* font_id, Bake bake)
{
    qoz::Window3D* window = capi::window(window_id);
    qoz::SceneNodeFont* node = window ? capi::create_font_node(*window) : nullptr;
    vyk::Font* font = capi::font_of(node);
    if (!font)
        return 0;
    if (!bake(*font, window->get_renderer())) {
        capi::discard_node(*window, node);
        return 0;
    }
    if (font_id)
        *font_id = font->getid();
    return 1;
}

}  // namespace

// ---- Creation ----

QOZ_API int qoz_utils_stbtt_font_load(int window, int* id, const char* filename,
                                      float pixel_height, unsigned long bitmap_width,
                                      unsigned long bitmap_height, unsigned long first_char,
                                      unsigned long num_chars)
{
    if (!font_bitmap_fits(__func__, window, bitmap_width, bitmap_height))
        return 0;
    return create_font(window, id, [&](vyk::Font& font, vyk::Renderer* renderer) {
        return font.stbttf_load_font_texture_v2(
            renderer, filename, pixel_height, static_cast<int>(bitmap_width),
            static_cast<int>(bitmap_height), first_char, num_chars);
    });
}

QOZ_API int qoz_utils_stbtt_font_load_built_in(int window, int* id, const char* key,
                                               float pixel_height, unsigned long bitmap_width,
                                               unsigned long bitmap_height)
{
    if (!key || !*key || !font_bitmap_fits(__func__, window, bitmap_width, bitmap_height))
        return 0;
    const capi::BuiltinFont* builtin = find_builtin_font(key);
    if (!builtin)
        return 0;
    return create_font(window, id, [&](vyk::Font& font, vyk::Renderer* renderer) {
        // stb_truetype only reads the data.
        return font.stbttf_load_font_texture_from_memory(
            renderer, const_cast<unsigned char*>(builtin->data), builtin->size, pixel_height,
            static_cast<int>(bitmap_width), static_cast<int>(bitmap_height));
    });
}

// ---- Texture and measurement ----

QOZ_API int qoz_utils_stbtt_font_build_texture(int window, int font, unsigned long index)
{
    const WindowFont found = font_in_scene(window, font);
    return found && found.font->stbttf_build_font_texture(found.window->get_renderer(), index);
}

QOZ_API int qoz_utils_stbtt_font_update_texture_2d_array_layer(int window, int font, int texture,
                                                               unsigned long layer)
{
    const WindowFont found = font_in_scene(window, font);
    auto* array = capi::node_as<vyk::Texture>(window, texture, vyk::NODE_TYPE_TEXTURE);
    return found && array &&
           found.font->stbttf_add_layer_to_texture_2d_array(found.window->get_renderer(), array,
                                                            layer);
}

QOZ_API int qoz_utils_stbtt_font_kill(int window, int font)
{
    return on_font(font_in_scene(window, font),
                   [](vyk::Font& f, vyk::Renderer* renderer) { f.cleanup(renderer, nullptr); });
}

QOZ_API int qoz_utils_stbtt_font_get_texture(int window, int font, int* texture_id)
{
    const WindowFont found = font_in_window(window, font);
    vyk::Texture* texture = found ? found.font->stbttf_get_font_texture() : nullptr;
    if (!texture_id || !texture || !capi::register_font_texture(*found.window, *texture))
        return 0;
    *texture_id = texture->getid();
    return 1;
}

QOZ_API int qoz_utils_stbttf_get_string_width(int window, int font, const char* text,
                                              unsigned long* width)
{
    return on_text(window, font, text, [&](vyk::Font& f) {
        if (width)
            *width = f.stbttf_get_string_width_v1(text);
    });
}

QOZ_API int qoz_utils_font_map_gpu_memory_for_update(int window, int font, int state)
{
    return on_font(font_in_window(window, font),
                   [&](vyk::Font& f, vyk::Renderer*) { f.map_gpu_memory_for_update(state != 0); });
}

// ---- Text batch: a full batch drops the text, and the answer stays 1 ----

QOZ_API int qoz_utils_stbtt_font_draw_text_2d(int window, int font, int x, int y, float r,
                                              float g, float b, float a, const char* text)
{
    return on_text(window, font, text,
                   [&](vyk::Font& f) { f.bm_draw_text_2d(x, y, r, g, b, a, text); });
}

QOZ_API int qoz_utils_stbtt_font_draw_wtext_2d(int window, int font, int x, int y, float r,
                                               float g, float b, float a, const wchar_t* text)
{
    return on_text(window, font, text,
                   [&](vyk::Font& f) { f.bm_draw_wtext_2d(x, y, r, g, b, a, text); });
}

QOZ_API int qoz_utils_stbtt_font_draw_text_2d_v2(int window, int font, float r, float g, float b,
                                                 float a, const char* text)
{
    return on_text(window, font, text,
                   [&](vyk::Font& f) { f.bm_draw_text_2d_v2(0, 0, r, g, b, a, false, text); });
}

QOZ_API int qoz_utils_stbtt_font_draw_wtext_2d_v2(int window, int font, float r, float g,
                                                  float b, float a, const wchar_t* text)
{
    return on_text(window, font, text,
                   [&](vyk::Font& f) { f.bm_draw_wtext_2d_v2(0, 0, r, g, b, a, false, text); });
}

QOZ_API int qoz_utils_stbtt_font_draw_reset(int window, int font)
{
    return on_font(font_in_window(window, font),
                   [](vyk::Font& f, vyk::Renderer*) { f.bm_draw_reset(); });
}

// Answers 1 once window and font are found, as the BMFont update does: a batch that could not be
// laid out draws nothing.
QOZ_API int qoz_utils_stbtt_font_update(int window, int font, int mapped)
{
    return on_font(font_in_window(window, font), [&](vyk::Font& f, vyk::Renderer* renderer) {
        f.stbtt_update_vb(renderer, mapped == 1);
    });
}

QOZ_API int qoz_utils_stbtt_font_render(int window, int font)
{
    return on_font(font_in_window(window, font),
                   [](vyk::Font& f, vyk::Renderer* renderer) { f.stbtt_render_vb(renderer); });
}
