// The scene object that draws text, three ways: platform text drawn at once by the renderer's
// own bitmap glyphs at window positions; bitmap fonts, a character set described in the BMFont
// XML layout with one page texture; and TrueType fonts baked with stb_truetype into a
// one-channel texture. Bitmap and TrueType text share one queue of strings, laid out each frame
// into textured quads (six vertices per character, drawn without indices) of a private mesh
// per kind.
//
// Sources: font.cpp (life, platform text, the queue), font_bitmap.cpp, font_truetype.cpp; the
// queue itself is Font::BmData (font_bm_data.h), which stands below the font and does not
// know it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/held_node.h"
#include "core/gpu/object.h"

namespace vyk {

class FontBmData;
class FontData;
class Mesh;
class RenderWindow;
class Renderer;
class Texture;
struct FontBmString;
enum PIXEL_FORMAT : int;

// Used on the render thread of its window: no locks.
class Font : public Object {
public:
    // One character of a bitmap font: its rectangle in the page texture, where it sits
    // relative to the pen, and how far it moves the pen.
    struct BmGlyph {
        uint16_t x = 0;
        uint16_t y = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        int16_t x_offset = 0;
        int16_t y_offset = 0;
        uint16_t x_advance = 0;
        uint16_t page = 0;
    };

    // A bitmap font's character set as its XML description gives it. Line height, base,
    // padding and the glyphs' page are kept for readers; the layout does not use them.
    struct BmCharset {
        static constexpr int NUM_GLYPHS = 256;
        static constexpr int PAGE_FILE_SIZE = 1024;

        int16_t line_height = 0;
        int32_t padding[4] = {};
        // The first value is added after every space.
        int32_t spacing[2] = {};
        int16_t base = 0;
        // The size of the page texture in pixels.
        uint16_t scale_width = 0;
        uint16_t scale_height = 0;
        BmGlyph glyphs[NUM_GLYPHS];
        // The first page's file, at most PAGE_FILE_SIZE - 1 characters.
        char page_file[PAGE_FILE_SIZE] = {};
    };

    // The string queue and its records, known here by these names.
    using BmString = FontBmString;
    using BmData = FontBmData;

    static constexpr unsigned long MAX_STRINGS = 512;
    static constexpr unsigned long FIRST_BAKED_CHAR = 32;
    static constexpr unsigned long NUM_BAKED_CHARS = 256;
    // Codes that a TrueType bake may cover: first character + number of characters.
    static constexpr unsigned long MAX_CHAR_CODES = 65536;
    // The most characters a text mesh is sized for: six 64-byte vertices each, 96 MiB, and as
    // much again in the GPU buffer. A queue of 512 texts of any length could otherwise ask for
    // gigabytes; a screen shows a few thousand characters.
    static constexpr unsigned long MAX_TEXT_CHARS = 262144;

    Font();
    // Deletes the text meshes still held, the queue and the font data. Textures are left to
    // _cleanup: the texture manager may have destroyed them already.
    ~Font() override;

    // ---- Life ----
    // With a renderer: lets go of the textures, the GPU buffers and the text meshes. In every
    // case frees the description and the baked characters.
    bool _cleanup(Renderer* renderer) override;
    // The font data's renderer id.
    int32_t get_renderer_id() override;
    FontData* get_font_data();
    // Nothing to free: true.
    bool free_font_data();
    void set_viewport_info(int x, int y, int width, int height);

    // ---- Platform text: drawn at once by the renderer ----
    bool bitmap_font_linux_render(Renderer* renderer, RenderWindow* window, int x, int y, float r,
                                  float g, float b, float a, const char* text,
                                  unsigned long length);
    // At most 4,095 characters.
    bool bitmap_font_linux_renderf(Renderer* renderer, RenderWindow* window, int x, int y,
                                   float r, float g, float b, float a, const char* format, ...)
        __attribute__((format(printf, 10, 11)));

    // ---- The text plug-in's own data, opaque here ----
    void* get_ftgl_data();
    void set_ftgl_data(void* data);
    // Layouts write into the mapped GPU buffer instead of the CPU copy; answers the flag.
    bool map_gpu_memory_for_update(bool map);

    // The bitmap text mesh first, then the object.
    void set_opengl_2_3_rendering_states(bool gl2, Node* node) override;
    void scale_vertices_position(const vec4& scale, Node* node) override;

    // ---- The string queue, shared by bitmap and TrueType text. The 2D forms place a string
    // at (x, -y, 0); each answers false for a null text or format and for a full queue ----
    bool bm_draw_text_2d(int x, int y, float r, float g, float b, float a, const char* text);
    bool bm_draw_text_2d_v2(int x, int y, float r, float g, float b, float a, bool new_origin,
                            const char* text);
    bool bm_draw_wtext_2d(int x, int y, float r, float g, float b, float a, const wchar_t* text);
    bool bm_draw_wtext_2d_v2(int x, int y, float r, float g, float b, float a, bool new_origin,
                             const wchar_t* text);
    bool bm_draw_text_3d(float x, float y, float z, float r, float g, float b, float a,
                         const char* text);
    // At most 511 characters.
    bool bm_draw_text_2df(int x, int y, float r, float g, float b, float a, const char* format,
                          ...) __attribute__((format(printf, 8, 9)));
    bool bm_draw_text_2df_v2(int x, int y, float r, float g, float b, float a, bool new_origin,
                             const char* format, ...) __attribute__((format(printf, 9, 10)));
    bool bm_draw_text_3df(float x, float y, float z, float r, float g, float b, float a,
                          const char* format, ...) __attribute__((format(printf, 9, 10)));
    // At most 510 characters.
    bool bm_draw_wtext_2df(int x, int y, float r, float g, float b, float a,
                           const wchar_t* format, ...);
    // The strings keep their storage; only the counters start again.
    void bm_draw_reset();
    unsigned long bm_get_num_strings();
    unsigned long bm_get_num_chars();

    // ---- Bitmap fonts (font_bitmap.cpp) ----
    bool bm_load_charset(const char* path);
    // Replaces the description; false for null text, a parse error or no root element.
    bool bm_load_charset_from_memory(const char* xml);
    // Null before a description was read.
    const BmCharset* bm_get_charset() const;
    // Empty before a description was read.
    const char* bm_get_charset_image_filename();
    // The previous page texture is released first, whatever happens next.
    bool bm_load_charset_texture(Renderer* renderer, const char* path);
    bool bm_load_charset_texture_v2(Renderer* renderer, const char* path, PIXEL_FORMAT format,
                                    bool gpu_compression);
    bool bm_load_charset_texture_from_memory(Renderer* renderer, unsigned char* data,
                                             unsigned long size);
    bool bm_load_charset_texture_from_memory_v2(Renderer* renderer, unsigned char* data,
                                                unsigned long size, PIXEL_FORMAT format,
                                                bool gpu_compression);
    Texture* bm_get_charset_texture();
    bool bm_release_charset_texture(Renderer* renderer);
    // Room for n characters; grows with headroom and needs the renderer, the page texture and
    // the description to do so.
    bool bm_alloc_vb(Renderer* renderer, unsigned long num_chars);
    // Lays the queued 8-bit strings out into the bitmap text mesh; false, with nothing written,
    // when the mesh cannot hold them.
    bool bm_update_vb(Renderer* renderer, bool map);
    void bm_render_vb(Renderer* renderer);
    bool bm_free_vb(Renderer* renderer);
    // Applies to glyph sizes, offsets and advances of both kinds of text.
    void bm_set_scale(float scale);

    // ---- TrueType fonts (font_truetype.cpp) ----
    bool stbttf_load_font_texture(Renderer* renderer, const char* path, float pixel_height,
                                  int width, int height);
    bool stbttf_load_font_texture_v2(Renderer* renderer, const char* path, float pixel_height,
                                     int width, int height, unsigned long first_char,
                                     unsigned long num_chars);
    // Characters 32 to 287.
    bool stbttf_load_font_texture_from_memory(Renderer* renderer, unsigned char* data,
                                              unsigned long size, float pixel_height, int width,
                                              int height);
    // Bakes the characters into a width × height coverage bitmap kept until a texture is made
    // from it. Refused: sizes of 0 or less, a range past 65,536 codes, data that is not a font.
    bool stbttf_load_font_texture_from_memory_v2(Renderer* renderer, unsigned char* data,
                                                 unsigned long size, float pixel_height,
                                                 int width, int height, unsigned long first_char,
                                                 unsigned long num_chars);
    void stbtt_update_glyph_sizes();
    // The baked bitmap becomes the TrueType texture (the previous one is released) and is freed.
    bool stbttf_build_font_texture(Renderer* renderer, unsigned long index);
    // The baked bitmap goes into one layer of the caller's 2D-array texture and is freed.
    bool stbttf_add_layer_to_texture_2d_array(Renderer* renderer, Texture* texture,
                                              unsigned long layer);
    bool stbttf_release_font_texture(Renderer* renderer);
    // Null before a texture was built and after the font let go of it.
    Texture* stbttf_get_font_texture();
    bool stbttf_alloc_vb(Renderer* renderer, unsigned long num_chars);
    // Lays every queued string out into the TrueType text mesh; false, with nothing written,
    // when the mesh cannot hold them. Strings without characters empty the mesh's draw range.
    bool stbtt_update_vb(Renderer* renderer, bool map);
    void stbtt_render_vb(Renderer* renderer);
    bool stbttf_free_vb(Renderer* renderer);
    // Sums of advance widths in pixels.
    unsigned long stbttf_get_string_width_v1(const char* text);
    unsigned long stbttf_get_string_width_v2(unsigned long index);

private:
    struct BakedChars;
    // One corner of a character's quad: position and texture coordinate.
    struct Corner {
        float x, y, s, t;
    };

    // Writes the six vertices of character slot `slot`: position x, y and z, texture
    // coordinate s, t and the colour; their other components stay as they are.
    static void put_quad(void* target, unsigned long slot, const Corner (&corners)[6], float z,
                         const vec4& color);
    // Whether the text mesh has room for n characters in its interleaved vertices.
    static bool holds(Mesh* mesh, unsigned long num_chars);
    // The characters a text mesh grows to for n: n and the headroom, within MAX_TEXT_CHARS; 0,
    // logged with the count and the limit, for more than MAX_TEXT_CHARS.
    unsigned long text_mesh_capacity(unsigned long num_chars, unsigned long headroom) const;
    // Gives the mesh's GPU buffers back (with a renderer) and frees its vertices, or makes a
    // new mesh; then allocates 6 × capacity interleaved vertices and no faces.
    static bool realloc_text_mesh(Renderer* renderer, Mesh*& mesh, unsigned long capacity);
    // The laid-out vertices go to the mapped GPU buffer or to the CPU copy; null when neither
    // can take 6 × n vertices.
    static void* map_text_vertices(Renderer* renderer, Mesh* mesh, unsigned long num_chars);
    static void unmap_text_vertices(Renderer* renderer, Mesh* mesh, void* target, bool mapped);
    void render_text_mesh(Renderer* renderer, Mesh* mesh);
    bool load_charset_texture(Renderer* renderer, Texture* texture, bool gpu_compression);
    void free_baked_chars();
    static void release_texture(Renderer* renderer, HeldNode<Texture>& texture);

    FontData* font_data_;
    BmData* strings_;
    BmCharset* charset_ = nullptr;
    // Scripts reach the font's textures by id (and may kill them): held (held_node.h).
    HeldNode<Texture> charset_texture_;
    Mesh* bm_mesh_ = nullptr;
    // Characters that each text mesh can hold.
    unsigned long bm_capacity_ = 0;
    unsigned long tt_capacity_ = 0;
    float scale_ = 1.0f;
    void* ftgl_data_ = nullptr;
    bool map_on_update_ = false;
    Mesh* tt_mesh_ = nullptr;
    HeldNode<Texture> tt_texture_;
    BakedChars* baked_ = nullptr;
    unsigned long first_char_ = 0;
    unsigned long num_chars_ = 0;
    // Advance of each character code in pixels; empty (every width 0) before a bake.
    std::vector<uint64_t> advance_widths_;
    // One byte of coverage per pixel, kept until a texture is made from it.
    std::vector<unsigned char> baked_bitmap_;
    float pixel_height_ = 0.0f;
    int32_t bitmap_width_ = 0;
    int32_t bitmap_height_ = 0;
};

}  // namespace vyk
