// The context's fonts and text: TrueType faces read through stb_truetype, glyphs rasterised on
// demand into an 8-bit atlas (at font size times the pixel ratio, blurred when asked), and text
// laid out as textured quads drawn through the back end.
#pragma once

#include <vector>

#include "core/gui/vg/vg_font.h"
#include "core/gui/vg/vg_render.h"
#include "core/gui/vg/vg_text_layout.h"

namespace vyk {

// How text reaches the frame: its paint (alphas already times the global alpha), its scissor,
// the frame's pixel ratio and fringe width.
struct VgTextTarget {
    NVGpaint paint;
    VgScissor scissor;
    float ratio;
    float fringe;
};

class VgText {
public:
    explicit VgText(VgRenderer& renderer);
    ~VgText();

    // Uploads the atlas rows rasterised since the last call; run before the back end's flush.
    void flush_atlas();

    // ---- fonts and text ----
    VgFontStore& fonts() { return fonts_; }

    // Draws [s, e) at (x, y), laid out in the style's local units and transformed by its xform;
    // answers the pen's x after it (x when nothing is drawn).
    float draw(const VgTextStyle& style, const VgTextTarget& target, float x, float y,
               const char* s, const char* e);
    // Draws [s, e) in rows of at most `width`, each placed in the box by the horizontal
    // alignment, the rows a line height apart.
    void draw_box(const VgTextStyle& style, const VgTextTarget& target, float x, float y,
                  float width, const char* s, const char* e);
    // Min x, min y, max x, max y of what draw_box draws.
    void box_bounds(const VgTextStyle& style, float ratio, float x, float y, float width,
                    const char* s, const char* e, float* bounds);

private:
    void add_quad(const VgTextLayout& layout, const VgGlyph& glyph, const float* xform,
                  float pen_x, float baseline);
    void submit(const VgTextTarget& target, int texture);

    VgRenderer& renderer_;
    VgFontStore fonts_;
    std::vector<VgVertex> verts_;
};

}  // namespace vyk
