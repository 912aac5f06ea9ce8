// Font files: the bytes opened by the text plug-in's font layer on a CPU atlas, the printable
// ASCII glyphs loaded, then a UTF-8 text laid out glyph by glyph with kerning, as the plug-in
// lays out its texts.
//
// Input: one byte of options (bit 0: an RGB atlas with LCD coverage; bits 1-2: the outline
// type; bits 3-7: the pixel size), one byte for the text's length, the text, then the font.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "plugins/ftgl/ftgl/texture_font.h"
#include "plugins/ftgl/ftgl/utf8.h"

namespace {

const wchar_t* const PRINTABLE_ASCII = L" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQ"
                                       L"RSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

struct Options {
    size_t depth;
    int outline_type;
    float size;
};

Options options_of(uint8_t byte)
{
    return {(byte & 1) ? size_t(3) : size_t(1), (byte >> 1) & 3, 6.0f + float(byte >> 3) * 1.5f};
}

// The corners of every glyph quad, the pen moving by kerning and advance.
size_t lay_out(texture_font_t* font, const std::wstring& text)
{
    std::vector<float> corners;
    float pen_x = 0.0f;
    const float pen_y = font->ascender;
    wchar_t previous = 0;
    for (wchar_t c : text) {
        const texture_glyph_t* glyph = texture_font_get_glyph(font, static_cast<uint32_t>(c));
        if (!glyph)
            continue;
        if (previous != 0)
            pen_x += texture_glyph_get_kerning(glyph, static_cast<uint32_t>(previous));
        const float x0 = pen_x + float(glyph->offset_x);
        const float y0 = pen_y + float(glyph->offset_y);
        corners.insert(corners.end(), {x0, y0, x0 + float(glyph->width), y0 - float(glyph->height),
                                       glyph->s0, glyph->t0, glyph->s1, glyph->t1});
        pen_x += glyph->advance_x;
        previous = c;
    }
    return corners.size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const Options options = options_of(data[0]);
    const size_t text_length = std::min<size_t>(data[1], size - 2);
    const std::string text = fuzz::as_text(data + 2, text_length);
    const uint8_t* font_bytes = data + 2 + text_length;
    const size_t font_size = size - 2 - text_length;

    texture_atlas_t* atlas = texture_atlas_new_cpu_only(256, 256, options.depth);
    texture_font_t* font = texture_font_new_from_memory(atlas, options.size, font_bytes, font_size);
    if (font) {
        font->outline_type = options.outline_type;
        font->outline_thickness = 1.5f;
        texture_font_load_glyphs(font, PRINTABLE_ASCII);
        lay_out(font, ftgl::utf8_to_wide(text.c_str()));
        texture_font_delete(font);
    }
    texture_atlas_delete(atlas);
    return 0;
}
