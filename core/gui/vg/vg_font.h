// The font store of a vector-graphics context: TrueType faces by name, their metrics, and their
// glyphs rasterised on demand into the atlas, kept by face, glyph, pixel size and blur.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/gui/vg/vg_font_atlas.h"

namespace vyk {

class VgRenderer;
struct VgFace;

// Vertical metrics at a font size, in the size's units: the ascender above the baseline
// (positive), the descender below it (negative), and the gap the face asks between lines.
struct VgFontMetrics {
    float ascender;
    float descender;
    float line_gap;
};

// A glyph's box in raster pixels relative to its pen position on the baseline (y down): the
// texels that may be lit. Empty (x0 == x1) for a glyph that draws nothing.
struct VgGlyphBox {
    int x0, y0, x1, y1;
};

// A rasterised glyph: its image in the atlas (w x h texels at atlas_x, atlas_y) covers its box
// grown by `pad` texels on every side, where a blur spreads.
struct VgGlyph {
    VgGlyphBox box;
    int pad;
    int atlas_x, atlas_y, w, h;
};

class VgFontStore {
public:
    // Pixel sizes are kept to a tenth of a pixel and blurs to a quarter; larger glyphs than
    // this are rasterised at it and drawn magnified.
    static constexpr float MAX_PIXEL_SIZE = 512.0f;
    static constexpr float MAX_BLUR = 20.0f;

    explicit VgFontStore(VgRenderer& renderer);
    ~VgFontStore();
    VgFontStore(const VgFontStore&) = delete;
    VgFontStore& operator=(const VgFontStore&) = delete;

    // Reads a TrueType file as face `name`: its id, or -1 (logged) when the file is missing or is
    // not a font. A later face of the same name hides the earlier one from find.
    int add(const char* name, const char* filename);
    int find(const char* name) const;
    bool has(int face) const;

    VgFontMetrics metrics(int face, float size) const;
    // 0 when the face has no glyph for the code point.
    int glyph_index(int face, uint32_t code_point) const;
    float advance(int face, int glyph, float size) const;
    float kerning(int face, int left_glyph, int right_glyph, float size) const;

    // The pixel size glyphs are rasterised at for a wanted one.
    static float raster_size(float pixel_size);
    VgGlyphBox glyph_box(int face, int glyph, float pixel_size) const;
    // The glyph rasterised at pixel_size (blurred by `blur` pixels), placed in the atlas on first
    // use; null when it draws nothing or finds no room.
    const VgGlyph* glyph(int face, int glyph, float pixel_size, float blur);

    VgFontAtlas& atlas() { return atlas_; }
    const VgFontAtlas& atlas() const { return atlas_; }

private:
    float scale(int face, float size) const;
    bool rasterise(int face, int glyph, int size_tenths, int blur_quarters, VgGlyph* out);

    std::vector<std::unique_ptr<VgFace>> faces_;
    std::unordered_map<uint64_t, VgGlyph> glyphs_;
    VgFontAtlas atlas_;
};

}  // namespace vyk
