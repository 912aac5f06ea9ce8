#include "plugins/ftgl/ftgl/texture_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_LCD_FILTER_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/base/regular_file.h"

struct texture_font_freetype_t {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // A face opened from memory reads these bytes for as long as it lives.
    std::vector<unsigned char> bytes;

    ~texture_font_freetype_t()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace texture_font_cpp {

// FreeType keeps pixel sizes in 16 bits.
constexpr float MAX_PIXEL_SIZE = 65535.0f;

using FaceOpener = std::function<FT_Error(texture_font_freetype_t&)>;

bool lcd(const texture_font_t& font) { return font.atlas->depth == 3; }

// Sets up FreeType for the atlas's depth and opens the face at the size; false on any failure.
bool open_face(texture_font_freetype_t& freetype, size_t depth, float size,
               const FaceOpener& open)
{
    if (FT_Init_FreeType(&freetype.library) != 0)
        return false;
    // FreeType built without its ClearType filters answers "unimplemented" and still renders LCD
    // coverage its own way.
    if (depth == 3)
        FT_Library_SetLcdFilter(freetype.library, FT_LCD_FILTER_DEFAULT);
    if (open(freetype) != 0)
        return false;
    FT_Select_Charmap(freetype.face, FT_ENCODING_UNICODE);
    const auto char_size = static_cast<FT_F26Dot6>(std::lround(size * 64.0f));
    // At 72 dots per inch a point is a pixel.
    return char_size > 0 && FT_Set_Char_Size(freetype.face, 0, char_size, 72, 72) == 0;
}

texture_font_t* create(texture_atlas_t* atlas, float size, const FaceOpener& open)
{
    if (!atlas || (atlas->depth != 1 && atlas->depth != 3))
        return nullptr;
    if (!std::isfinite(size) || size <= 0.0f || size > MAX_PIXEL_SIZE)
        return nullptr;
    auto freetype = std::make_unique<texture_font_freetype_t>();
    if (!open_face(*freetype, atlas->depth, size, open))
        return nullptr;
    const FT_Size_Metrics& metrics = freetype->face->size->metrics;
    auto* font = new texture_font_t{atlas,
                                    size,
                                    0,
                                    0.0f,
                                    static_cast<float>(metrics.height) / 64.0f,
                                    static_cast<float>(metrics.ascender) / 64.0f,
                                    static_cast<float>(metrics.descender) / 64.0f,
                                    freetype.release(),
                                    {}};
    return font;
}

// ---- Rendering one glyph ----

// The stroke's radius in 26.6 units. A stroke wider than the atlas could never be placed, so
// the thickness is held to the atlas's size (and a thickness that is no number to none).
FT_Fixed stroke_radius(const texture_font_t& font)
{
    const float limit = static_cast<float>(std::max(font.atlas->width, font.atlas->height));
    float thickness = font.outline_thickness;
    if (!std::isfinite(thickness) || thickness < 0.0f)
        thickness = 0.0f;
    return static_cast<FT_Fixed>(std::min(thickness, limit) * 64.0f);
}

// Replaces the outline by the stroke of the font's outline type; false when FreeType fails.
bool stroke(const texture_font_t& font, FT_Glyph* glyph)
{
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(font.freetype->library, &stroker) != 0)
        return false;
    FT_Stroker_Set(stroker, stroke_radius(font), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Error error = 0;
    switch (font.outline_type) {
    case 1: error = FT_Glyph_Stroke(glyph, stroker, 1); break;
    case 2: error = FT_Glyph_StrokeBorder(glyph, stroker, 0, 1); break;
    default: error = FT_Glyph_StrokeBorder(glyph, stroker, 1, 1); break;
    }
    FT_Stroker_Done(stroker);
    return error == 0;
}

bool is_stroked(const texture_font_t& font)
{
    return font.outline_type >= 1 && font.outline_type <= 3;
}

// Whether the outline, rendered, could fit the atlas at all: a hostile font can make one of any
// size, which is then never rasterised.
bool fits_atlas(const texture_font_t& font, FT_Glyph glyph)
{
    FT_BBox box;
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
    if (box.xMax < box.xMin || box.yMax < box.yMin)
        return true;
    // The LCD filter widens the coverage by a pixel on each side.
    const auto width = static_cast<unsigned long>(box.xMax - box.xMin) + 2;
    const auto height = static_cast<unsigned long>(box.yMax - box.yMin);
    return width <= font.atlas->width && height <= font.atlas->height;
}

void report(const char* what, uint32_t codepoint)
{
    fprintf(stderr, "texture font: glyph U+%04X %s; it is left out\n",
            static_cast<unsigned>(codepoint), what);
}

// The glyph's coverage as a bitmap glyph (the caller frees it) and its advance; null, reported,
// when FreeType fails or the glyph could never fit the atlas.
FT_BitmapGlyph render(const texture_font_t& font, unsigned int index, uint32_t codepoint,
                      FT_Vector* advance)
{
    FT_Face face = font.freetype->face;
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (lcd(font) ? FT_LOAD_TARGET_LCD : FT_LOAD_DEFAULT);
    FT_Glyph glyph = nullptr;
    if (FT_Load_Glyph(face, index, flags) != 0 || FT_Get_Glyph(face->glyph, &glyph) != 0) {
        report("cannot be loaded", codepoint);
        return nullptr;
    }
    *advance = face->glyph->advance;
    const char* failure = nullptr;
    if (glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        failure = "has no outline";
    else if (is_stroked(font) && !stroke(font, &glyph))
        failure = "cannot be stroked";
    else if (!fits_atlas(font, glyph))
        failure = "is larger than the atlas";
    else if (FT_Glyph_To_Bitmap(&glyph, lcd(font) ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_NORMAL,
                                nullptr, 1) != 0)
        failure = "cannot be rendered";
    if (failure) {
        report(failure, codepoint);
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    return reinterpret_cast<FT_BitmapGlyph>(glyph);
}

// ---- Placing it in the atlas ----

// The bitmap's width in texels; false when it is not the coverage this atlas holds.
bool texel_width(const texture_font_t& font, const FT_Bitmap& bitmap, size_t* width)
{
    const unsigned char expected = lcd(font) ? FT_PIXEL_MODE_LCD : FT_PIXEL_MODE_GRAY;
    if (bitmap.pixel_mode != expected || bitmap.pitch < 0 ||
        static_cast<unsigned>(bitmap.pitch) < bitmap.width || bitmap.width % font.atlas->depth)
        return false;
    *width = bitmap.width / font.atlas->depth;
    return true;
}

texture_glyph_t* place(texture_font_t& font, const FT_BitmapGlyph rendered, uint32_t codepoint,
                       unsigned int index, FT_Vector advance)
{
    const FT_Bitmap& bitmap = rendered->bitmap;
    size_t width = 0;
    if (!texel_width(font, bitmap, &width)) {
        report("has coverage of an unexpected kind", codepoint);
        return nullptr;
    }
    texture_atlas_t& atlas = *font.atlas;
    size_t x = 0;
    size_t y = 0;
    if (!texture_atlas_get_region(&atlas, width, bitmap.rows, &x, &y)) {
        report("does not fit in the full atlas", codepoint);
        return nullptr;
    }
    texture_atlas_set_region(&atlas, x, y, width, bitmap.rows, bitmap.buffer,
                             static_cast<size_t>(bitmap.pitch));
    const auto atlas_width = static_cast<float>(atlas.width);
    const auto atlas_height = static_cast<float>(atlas.height);
    return new texture_glyph_t{codepoint,
                               width,
                               bitmap.rows,
                               rendered->left,
                               rendered->top,
                               static_cast<float>(advance.x) / 64.0f,
                               static_cast<float>(advance.y) / 64.0f,
                               static_cast<float>(x) / atlas_width,
                               static_cast<float>(y) / atlas_height,
                               static_cast<float>(x + width) / atlas_width,
                               static_cast<float>(y + bitmap.rows) / atlas_height,
                               &font,
                               index};
}

// A new glyph, or null when the font has none for the code point or it cannot be placed.
texture_glyph_t* load(texture_font_t& font, uint32_t codepoint)
{
    const FT_UInt index = FT_Get_Char_Index(font.freetype->face, codepoint);
    if (index == 0)
        return nullptr;
    FT_Vector advance{0, 0};
    FT_BitmapGlyph rendered = render(font, index, codepoint, &advance);
    if (!rendered)
        return nullptr;
    texture_glyph_t* glyph = place(font, rendered, codepoint, index, advance);
    FT_Done_Glyph(reinterpret_cast<FT_Glyph>(rendered));
    return glyph;
}

// The cached glyph, loading it first when the font has not tried it yet; `drawn` tells whether
// that put texels into the atlas.
texture_glyph_t* find_or_load(texture_font_t& font, uint32_t codepoint, bool* drawn)
{
    auto found = font.glyphs.find(codepoint);
    if (found != font.glyphs.end())
        return found->second.get();
    texture_glyph_t* glyph = load(font, codepoint);
    font.glyphs.emplace(codepoint, std::unique_ptr<texture_glyph_t>(glyph));
    if (glyph && glyph->width != 0 && glyph->height != 0)
        *drawn = true;
    return glyph;
}

}  // namespace texture_font_cpp

texture_font_t* texture_font_new_from_file(texture_atlas_t* atlas, float pt_size,
                                           const char* filename)
{
    if (!filename)
        return nullptr;
    // Read as every file read by name is, rather than by FreeType's own open, which takes any
    // name and waits on a named pipe.
    return texture_font_cpp::create(atlas, pt_size, [filename](texture_font_freetype_t& ft) {
        if (!vyk::utils::read_regular_file(filename, &ft.bytes) || ft.bytes.empty())
            return FT_Error(FT_Err_Cannot_Open_Resource);
        return FT_New_Memory_Face(ft.library, ft.bytes.data(),
                                  static_cast<FT_Long>(ft.bytes.size()), 0, &ft.face);
    });
}

texture_font_t* texture_font_new_from_memory(texture_atlas_t* atlas, float pt_size,
                                             const void* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    const auto* first = static_cast<const unsigned char*>(data);
    return texture_font_cpp::create(atlas, pt_size, [first, size](texture_font_freetype_t& ft) {
        ft.bytes.assign(first, first + size);
        return FT_New_Memory_Face(ft.library, ft.bytes.data(), static_cast<FT_Long>(size), 0,
                                  &ft.face);
    });
}

void texture_font_delete(texture_font_t* font)
{
    if (!font)
        return;
    font->glyphs.clear();
    delete font->freetype;
    delete font;
}

texture_glyph_t* texture_font_get_glyph(texture_font_t* font, uint32_t codepoint)
{
    if (!font)
        return nullptr;
    bool drawn = false;
    texture_glyph_t* glyph = texture_font_cpp::find_or_load(*font, codepoint, &drawn);
    if (drawn)
        texture_atlas_upload(font->atlas);
    return glyph;
}

size_t texture_font_load_glyphs(texture_font_t* font, const wchar_t* codepoints)
{
    if (!font || !codepoints)
        return 0;
    size_t missing = 0;
    bool drawn = false;
    for (const wchar_t* c = codepoints; *c != L'\0'; ++c)
        if (!texture_font_cpp::find_or_load(*font, static_cast<uint32_t>(*c), &drawn))
            ++missing;
    if (drawn)
        texture_atlas_upload(font->atlas);
    return missing;
}

// Kept here beside the face it reads.
float texture_glyph_get_kerning(const texture_glyph_t* glyph, uint32_t left_codepoint)
{
    if (!glyph || !glyph->font)
        return 0.0f;
    FT_Face face = glyph->font->freetype->face;
    if (!FT_HAS_KERNING(face))
        return 0.0f;
    const FT_UInt left = FT_Get_Char_Index(face, left_codepoint);
    FT_Vector kerning{0, 0};
    if (left == 0 || FT_Get_Kerning(face, left, glyph->glyph_index, FT_KERNING_DEFAULT, &kerning))
        return 0.0f;
    return static_cast<float>(kerning.x) / 64.0f;
}
