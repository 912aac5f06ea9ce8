// Text layout: the glyph walk every text call shares, alignment, bounds, metrics, glyph
// positions and line breaking.
#include "core/gui/vg/vg_text_layout.h"

#include <algorithm>
#include <cmath>

#include "core/gui/vg/vg_font.h"
#include "core/gui/vg/vg_transform.h"
#include "core/gui/vg/vg_utf8.h"

namespace vyk {

namespace {

// aligned_x switches on the whole masked value, so the vertical bits have to be cleared first or
// no case would match.
const int HORIZONTAL_ALIGN = NVG_ALIGN_LEFT | NVG_ALIGN_CENTER | NVG_ALIGN_RIGHT;
// Beyond four times magnified, glyphs are rasterised at four and drawn larger: the atlas would
// fill with few of them.
const float MAX_TRANSFORM_SCALE = 4.0f;
const float MIN_TRANSFORM_SCALE = 0.01f;

bool is_blank(uint32_t c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool is_newline(uint32_t c) { return c == '\n' || c == '\r'; }

// The transform's scale to a hundredth, so that a slowly zooming text reuses its glyphs.
float transform_scale(const float* xform)
{
    // For example 1.234 becomes 123.4, then 123, then 1.23; a zoom to 1.2301 asks for the same
    // pixel size again.
    const float scale = std::round(vg_xform_average_scale(xform) * 100.0f) / 100.0f;
    return std::max(MIN_TRANSFORM_SCALE, std::min(scale, MAX_TRANSFORM_SCALE));
}

}  // namespace

// Settings that cannot be laid out are replaced rather than reported: an unknown face becomes -1,
// a size that is not above zero becomes 0, a non-finite spacing 0 and a ratio that is not above
// zero 1. An infinite size is kept here and turned down by usable().
VgTextLayout::VgTextLayout(const VgFontStore& store, const VgTextStyle& style, float ratio)
    : store_(store),
      face_(store.has(style.font_id) ? style.font_id : -1),
      size_(style.font_size > 0.0f ? style.font_size : 0.0f),
      spacing_(std::isfinite(style.letter_spacing) ? style.letter_spacing : 0.0f),
      line_height_(style.line_height),
      align_(style.text_align),
      raster_scale_((ratio > 0.0f ? ratio : 1.0f) * transform_scale(style.xform))
{
    // Huge text is rasterised at the store's largest size and magnified.
    if (size_ * raster_scale_ > VgFontStore::MAX_PIXEL_SIZE)
        raster_scale_ = VgFontStore::MAX_PIXEL_SIZE / size_;
}

// The other methods hand face_ and size_ to the store without testing them, so this is the
// question to ask before laying text out.
bool VgTextLayout::usable() const { return face_ >= 0 && size_ > 0.0f && std::isfinite(size_); }

// ---- the glyph walk ----

VgGlyphCursor VgTextLayout::begin(const char* s, const char* e) const
{
    return VgGlyphCursor{s, e, 0.0f, 0};
}

// cursor.x is the right edge of the last glyph the face has, without spacing. With advances 10 and
// 8, spacing 1 and kerning -0.5, the second glyph starts at 10.5 and the cursor ends at 18.5.
bool VgTextLayout::next(VgGlyphCursor& cursor, VgLaidGlyph& glyph) const
{
    if (cursor.p >= cursor.end)
        return false;
    glyph.str = cursor.p;
    // The decoder reads a byte before any check of its own, hence the end test above; it moves on
    // by at least one byte, so every walk ends.
    glyph.code_point = vg_utf8_next(&cursor.p, cursor.end);
    glyph.next = cursor.p;
    glyph.glyph = store_.glyph_index(face_, glyph.code_point);
    glyph.x = cursor.x;
    glyph.advance = 0.0f;
    // A missing glyph is still reported, with no advance, but leaves the cursor's pen and previous
    // glyph alone, so its neighbours are spaced and kerned as if they were adjacent.
    if (glyph.glyph == 0)
        return true;
    // Spacing is added in front of a glyph that has a predecessor, so neither end of the text
    // carries any.
    if (cursor.previous_glyph != 0)
        glyph.x += spacing_ + store_.kerning(face_, cursor.previous_glyph, glyph.glyph, size_);
    glyph.advance = store_.advance(face_, glyph.glyph, size_);
    cursor.x = glyph.x + glyph.advance;
    cursor.previous_glyph = glyph.glyph;
    return true;
}

float VgTextLayout::advance(const char* s, const char* e) const
{
    VgGlyphCursor cursor = begin(s, e);
    VgLaidGlyph glyph;
    while (next(cursor, glyph)) {
    }
    return cursor.x;
}

// ---- placement ----

float VgTextLayout::aligned_x(float x, float advance) const
{
    switch (align_ & HORIZONTAL_ALIGN) {
    case NVG_ALIGN_CENTER:
        return x - advance * 0.5f;
    case NVG_ALIGN_RIGHT:
        return x - advance;
    default:
        return x;
    }
}

// y grows downwards. With ascender 8 and descender -2, the baseline lies at y + 8 for top, y + 3
// for middle and y - 2 for bottom, which puts the line box below, around and above y. Top wins
// over middle and middle over bottom when several bits are set; with none of them y is the
// baseline.
float VgTextLayout::baseline(float y) const
{
    const VgFontMetrics m = store_.metrics(face_, size_);
    if (align_ & NVG_ALIGN_TOP)
        return y + m.ascender;
    if (align_ & NVG_ALIGN_MIDDLE)
        return y + (m.ascender + m.descender) * 0.5f;
    if (align_ & NVG_ALIGN_BOTTOM)
        return y + m.descender;
    return y;
}

// The result is in raster pixels, not text units: at scale 2, 1.3 gives 2.6 and then 3. Using
// floor sends halves the same way on both sides of zero.
float VgTextLayout::snapped_raster(float coordinate) const
{
    return std::floor(coordinate * raster_scale_ + 0.5f);
}

bool VgTextLayout::ink_box(const VgLaidGlyph& glyph, float pen_x, float baseline, float* box) const
{
    const VgGlyphBox ink = store_.glyph_box(face_, glyph.glyph, pixel_size());
    // An empty glyph such as a space leaves box unwritten, so callers must skip it on false.
    if (ink.x1 <= ink.x0)
        return false;
    // The pen is snapped before the whole-pixel ink box is added, then the sum is scaled back: at
    // scale 2, pen 1.3 snaps to 3, and ink from pixel 1 starts at (3 + 1) / 2 = 2.
    const float rx = snapped_raster(pen_x);
    const float ry = snapped_raster(baseline);
    box[0] = (rx + float(ink.x0)) / raster_scale_;
    box[1] = (ry + float(ink.y0)) / raster_scale_;
    box[2] = (rx + float(ink.x1)) / raster_scale_;
    box[3] = (ry + float(ink.y1)) / raster_scale_;
    return true;
}

// ---- measuring ----

void VgTextLayout::metrics(float* ascender, float* descender, float* line_height) const
{
    const VgFontMetrics m = store_.metrics(face_, size_);
    if (ascender)
        *ascender = m.ascender;
    if (descender)
        *descender = m.descender;
    // The style's multiple applies to the line height alone: ascender 8, descender -2, gap 1 and a
    // multiple of 1.5 give 16.5.
    if (line_height)
        *line_height = (m.ascender - m.descender + m.line_gap) * line_height_;
}

// The advance's span on the line box, grown to every glyph's ink.
float VgTextLayout::bounds(float x, float y, const char* s, const char* e, float* box) const
{
    // The width must be known before the start can be aligned, so the text is walked twice.
    const float width = advance(s, e);
    const float start = aligned_x(x, width);
    const float base = baseline(y);
    const VgFontMetrics m = store_.metrics(face_, size_);
    float b[4] = {start, base - m.ascender, start + width, base - m.descender};
    VgGlyphCursor cursor = begin(s, e);
    VgLaidGlyph glyph;
    float ink[4];
    while (next(cursor, glyph)) {
        if (!ink_box(glyph, start + glyph.x, base, ink))
            continue;
        b[0] = std::min(b[0], ink[0]);
        b[1] = std::min(b[1], ink[1]);
        b[2] = std::max(b[2], ink[2]);
        b[3] = std::max(b[3], ink[3]);
    }
    if (box)
        std::copy(b, b + 4, box);
    return width;
}

int VgTextLayout::glyph_positions(float x, float y, const char* s, const char* e,
                                  NVGglyphPosition* positions, int max_positions) const
{
    // Alignment uses the advance of the whole text, even when max_positions cuts the output short.
    const float start = aligned_x(x, advance(s, e));
    const float base = baseline(y);
    VgGlyphCursor cursor = begin(s, e);
    VgLaidGlyph glyph;
    float ink[4];
    int count = 0;
    // The count is tested first, so a full array is never written past. Each code point takes an
    // entry, also one the face lacks.
    while (count < max_positions && next(cursor, glyph)) {
        NVGglyphPosition& position = positions[count++];
        position.str = glyph.str;
        position.x = start + glyph.x;
        position.minx = position.x;
        position.maxx = position.x + glyph.advance;
        if (ink_box(glyph, position.x, base, ink)) {
            position.minx = std::min(position.minx, ink[0]);
            position.maxx = std::max(position.maxx, ink[2]);
        }
    }
    return count;
}

// ---- line breaking ----

int VgTextLayout::break_lines(const char* s, const char* e, float width, NVGtextRow* rows,
                              int max_rows) const
{
    int count = 0;
    const char* p = s;
    while (count < max_rows && p < e) {
        const char* q = p;
        // Bytes can be tested singly because every byte of a multi-byte UTF-8 sequence is 0x80 or
        // above and cannot look like a blank.
        while (q < e && is_blank(uint32_t(static_cast<unsigned char>(*q))))
            ++q;
        if (q >= e)
            break;
        // break_row ends past q, so the loop advances. A newline at q gives an empty row: "a\n\nb"
        // makes three rows, while "a\n" makes one.
        rows[count] = break_row(q, e, width);
        p = rows[count].next;
        ++count;
    }
    return count;
}

// One row from s (not a blank): up to a newline, the last word that fits, or, when the row's
// first word alone is too wide, the glyphs of it that fit (at least one, so breaking advances).
NVGtextRow VgTextLayout::break_row(const char* s, const char* e, float width) const
{
    NVGtextRow row{s, s, e, 0.0f, 0.0f, 0.0f};
    const char* ink_end = s;  // after the row's last non-blank glyph
    float ink_width = 0.0f;
    const char* word_start = s;
    const char* previous_word_end = s;
    float previous_word_width = 0.0f;
    bool in_word = false;
    VgGlyphCursor cursor = begin(s, e);
    VgLaidGlyph glyph;
    while (next(cursor, glyph)) {
        if (is_newline(glyph.code_point)) {
            row.next = glyph.next;
            // A carriage return and line feed pair counts as one break; otherwise it would add an
            // empty row.
            if (glyph.code_point == '\r' && row.next < e && *row.next == '\n')
                ++row.next;
            break;
        }
        // The pen has moved over the blank but ink_end and ink_width have not, so trailing blanks
        // neither count in the row's width nor force a break.
        if (is_blank(glyph.code_point)) {
            in_word = false;
            continue;
        }
        // Remembers where the row would end without this word, before its first glyph is tested
        // against the width.
        if (!in_word) {
            in_word = true;
            word_start = glyph.str;
            previous_word_end = ink_end;
            previous_word_width = ink_width;
        }
        const float right = glyph.x + glyph.advance;
        // With width 50 and advances of 10, "aaa bbb" overflows at the second b (right edge 60):
        // the row falls back to "aaa", width 30, and the next starts at "bbb". In "aaaaaaa" the
        // sixth glyph overflows with no earlier word, so five stay and the sixth opens the next
        // row.
        if (right > width && glyph.str != s) {
            const bool earlier_word = word_start != s;
            row.next = earlier_word ? word_start : glyph.str;
            if (earlier_word) {
                ink_end = previous_word_end;
                ink_width = previous_word_width;
            }
            break;
        }
        ink_end = glyph.next;
        ink_width = right;
    }
    row.end = ink_end;
    row.width = ink_width;
    // Reads row.end and row.width, so both must be set first.
    row_extent(row);
    return row;
}

// The row's span from its pen start, grown to its glyphs' ink.
void VgTextLayout::row_extent(NVGtextRow& row) const
{
    // Relative to the row's own start, so minx drops below zero when the first glyph's ink reaches
    // left of its pen.
    row.minx = 0.0f;
    row.maxx = row.width;
    VgGlyphCursor cursor = begin(row.start, row.end);
    VgLaidGlyph glyph;
    float ink[4];
    while (next(cursor, glyph)) {
        if (!ink_box(glyph, glyph.x, 0.0f, ink))
            continue;
        row.minx = std::min(row.minx, ink[0]);
        row.maxx = std::max(row.maxx, ink[2]);
    }
}

}  // namespace vyk
