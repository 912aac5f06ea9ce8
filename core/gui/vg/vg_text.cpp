// Text drawing: glyph quads from the atlas, transformed by the style's xform and handed to the
// back end as triangles.
#include "core/gui/vg/vg_text.h"

#include <algorithm>

#include "core/gui/vg/vg_transform.h"

namespace vyk {

namespace {

// Masks the horizontal choice only, so the vertical alignment bits survive in left_aligned.
const int HORIZONTAL_ALIGN_FLAGS = NVG_ALIGN_LEFT | NVG_ALIGN_CENTER | NVG_ALIGN_RIGHT;
// Rows a text box breaks at a time.
const int ROW_BATCH = 16;

// The style with its rows laid out from their left end: a box places each row itself.
VgTextStyle left_aligned(const VgTextStyle& style)
{
    VgTextStyle row_style = style;
    row_style.text_align = (style.text_align & ~HORIZONTAL_ALIGN_FLAGS) | NVG_ALIGN_LEFT;
    return row_style;
}

// For a 200 wide box and a 120 wide row, centre adds 40 and right adds 80. A row wider than the
// box gives a negative shift and starts left of x. Centre wins if both flags are set.
float row_x(int align, float x, float width, float row_width)
{
    if (align & NVG_ALIGN_CENTER)
        return x + (width - row_width) * 0.5f;
    if (align & NVG_ALIGN_RIGHT)
        return x + width - row_width;
    return x;
}

}  // namespace

// Only a reference to the renderer is kept, so it must outlive this object.
VgText::VgText(VgRenderer& renderer) : renderer_(renderer), fonts_(renderer) {}
VgText::~VgText() = default;

void VgText::flush_atlas() { fonts_.atlas().flush(); }

// ---- drawing ----

float VgText::draw(const VgTextStyle& style, const VgTextTarget& target, float x, float y,
                   const char* s, const char* e)
{
    const VgTextLayout layout(fonts_, style, target.ratio);
    if (!layout.usable())
        return x;
    // The whole run is measured before anything is drawn, because centred and right-aligned text
    // needs its full width to find the start.
    const float start = layout.aligned_x(x, layout.advance(s, e));
    const float base = layout.baseline(y);
    // Glyphs are rasterised in raster pixels, so the blur is scaled to match: a blur of 2 at
    // raster scale 1.5 becomes 3.
    const float blur = style.font_blur * layout.raster_scale();
    verts_.clear();
    int batch_texture = 0;
    VgGlyphCursor cursor = layout.begin(s, e);
    VgLaidGlyph laid;
    while (layout.next(cursor, laid)) {
        // Placing a glyph may grow the atlas and retire its texture: the quads laid out so far
        // go to the back end with the texture they were laid out on.
        const VgGlyph* glyph = fonts_.glyph(layout.face(), laid.glyph, layout.pixel_size(), blur);
        // The cursor has already moved on, so a glyph that cannot be had is left out without
        // stopping the rest of the run.
        if (!glyph)
            continue;
        // Read after fonts_.glyph, which may have replaced the texture. On the first glyph the
        // batch is still empty, so the submit below sends nothing.
        const int texture = fonts_.atlas().texture();
        if (texture != batch_texture) {
            submit(target, batch_texture);
            batch_texture = texture;
        }
        if (texture != 0)
            add_quad(layout, *glyph, style.xform, start + laid.x, base);
    }
    submit(target, batch_texture);
    // Includes the alignment shift, so this is the pen's real position and not x plus the advance.
    return start + cursor.x;
}

// Builds the quad in local units and transforms its corners last, so the style's rotation or scale
// applies to the whole glyph. At raster scale 2, a pen at raster 21, box.x0 of 1 and pad of 2 give
// x0 = (21 - 1) / 2 = 10; a width of 12 then gives x1 = 16.
void VgText::add_quad(const VgTextLayout& layout, const VgGlyph& glyph, const float* xform,
                      float pen_x, float baseline)
{
    const float rs = layout.raster_scale();
    const float rx = layout.snapped_raster(pen_x);
    const float ry = layout.snapped_raster(baseline);
    const float x0 = (rx + float(glyph.box.x0 - glyph.pad)) / rs;
    const float y0 = (ry + float(glyph.box.y0 - glyph.pad)) / rs;
    const float x1 = x0 + float(glyph.w) / rs;
    const float y1 = y0 + float(glyph.h) / rs;
    const VgFontAtlas& atlas = fonts_.atlas();
    // Uses the atlas size of this moment: a glyph at 128, 64 wide, in a 512 wide atlas spans 0.25
    // to 0.375. Quads with coordinates for an earlier texture must be submitted before this one is
    // added.
    const float u0 = float(glyph.atlas_x) / float(atlas.width());
    const float v0 = float(glyph.atlas_y) / float(atlas.height());
    const float u1 = float(glyph.atlas_x + glyph.w) / float(atlas.width());
    const float v1 = float(glyph.atlas_y + glyph.h) / float(atlas.height());
    const float corners[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                 {x0, y1, u0, v1}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, as the back end takes plain
    // triangles.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        VgVertex v{0, 0, corners[i][2], corners[i][3]};
        vg_xform_point(&v.x, &v.y, xform, corners[i][0], corners[i][1]);
        verts_.push_back(v);
    }
}

// Clears the vertices even when nothing is sent, so quads never carry over into the next batch or
// call.
void VgText::submit(const VgTextTarget& target, int texture)
{
    if (texture != 0 && !verts_.empty())
        renderer_.triangles(target.paint, target.scissor, texture, verts_.data(),
                            int(verts_.size()), target.fringe);
    verts_.clear();
}

// ---- text boxes ----

void VgText::draw_box(const VgTextStyle& style, const VgTextTarget& target, float x, float y,
                      float width, const char* s, const char* e)
{
    // The rows are drawn with this style while row_x reads the original alignment. Passing the
    // original to draw would shift each row twice.
    const VgTextStyle row_style = left_aligned(style);
    const VgTextLayout layout(fonts_, row_style, target.ratio);
    if (!layout.usable())
        return;
    float line_height = 0.0f;
    layout.metrics(nullptr, nullptr, &line_height);
    NVGtextRow rows[ROW_BATCH];
    int count;
    // Works through text of any length in batches: 40 rows come as 16, 16 and 8, then a count of 0
    // ends the loop.
    while ((count = layout.break_lines(s, e, width, rows, ROW_BATCH)) > 0) {
        for (int i = 0; i < count; ++i) {
            draw(row_style, target, row_x(style.text_align, x, width, rows[i].width), y,
                 rows[i].start, rows[i].end);
            y += line_height;
        }
        // Resumes from the last row's `next`, not its `end`, as the two can differ where a row was
        // broken.
        s = rows[count - 1].next;
    }
}

void VgText::box_bounds(const VgTextStyle& style, float ratio, float x, float y, float width,
                        const char* s, const char* e, float* bounds)
{
    // Text without rows, or a font that cannot be used, reports this empty box at (x, y).
    float b[4] = {x, y, x, y};
    const VgTextStyle row_style = left_aligned(style);
    const VgTextLayout layout(fonts_, row_style, ratio);
    float line_height = 0.0f;
    layout.metrics(nullptr, nullptr, &line_height);
    NVGtextRow rows[ROW_BATCH];
    int count;
    bool first = true;
    while (layout.usable() && (count = layout.break_lines(s, e, width, rows, ROW_BATCH)) > 0) {
        for (int i = 0; i < count; ++i) {
            float row[4];
            layout.bounds(row_x(style.text_align, x, width, rows[i].width), y, rows[i].start,
                          rows[i].end, row);
            // The first row replaces the starting point, which need not lie inside the text. Later
            // rows widen the box: the first two values by minimum, the last two by maximum.
            for (int k = 0; k < 4; ++k)
                b[k] = first ? row[k] : (k < 2 ? std::min(b[k], row[k]) : std::max(b[k], row[k]));
            first = false;
            y += line_height;
        }
        s = rows[count - 1].next;
    }
    std::copy(b, b + 4, bounds);
}

}  // namespace vyk
