// Fonts over FreeType on CPU atlases: DejaVu Sans's glyphs have sane metrics and sit apart in
// the atlas, a full atlas answers no glyph and keeps its texels to the glyphs, kerning, outline
// types, LCD coverage, glyphs loaded on first use, and fonts that cannot be opened.
#include "plugins/ftgl/ftgl/texture_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/names_not_files.h"

namespace texture_font_test {

const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The 95 characters from space to tilde. Tests compare counts with this number, so the range must
// not change on its own.
std::wstring printable_ascii()
{
    std::wstring text;
    for (wchar_t c = 32; c <= 126; ++c)
        text += c;
    return text;
}

// A glyph's place in whole texels, half open, so that x1 - x0 is its width.
struct Texels {
    size_t x0, y0, x1, y1;  // the glyph's rectangle, x1 and y1 past its end
};

Texels texels_of(const texture_font_t& font, const texture_glyph_t& glyph)
{
    const auto w = static_cast<float>(font.atlas->width);
    const auto h = static_cast<float>(font.atlas->height);
    // Rounds instead of truncating: a coordinate stored as a float fraction can come back a little
    // below the whole texel, above all with sides such as 40 that are no power of two, and
    // truncating would then lose a texel.
    auto texel = [](float at, float size) { return static_cast<size_t>(std::lround(at * size)); };
    return {texel(glyph.s0, w), texel(glyph.t0, h), texel(glyph.s1, w), texel(glyph.t1, h)};
}

// The sum of every coverage byte inside the glyph's rectangle.
long coverage(const texture_font_t& font, const texture_glyph_t& glyph)
{
    // Bytes are summed, not texels, so at depth 3 all three channels count. Compare sums only
    // between fonts of the same depth.
    const texture_atlas_t& atlas = *font.atlas;
    const Texels r = texels_of(font, glyph);
    long sum = 0;
    for (size_t y = r.y0; y < r.y1; ++y)
        for (size_t x = r.x0 * atlas.depth; x < r.x1 * atlas.depth; ++x)
            sum += atlas.data[y * atlas.width * atlas.depth + x];
    return sum;
}

// A font over a CPU atlas of its own, both freed at the end of the test.
class TextureFontTest : public ::testing::Test {
protected:
    // Fonts point to their atlases, so all fonts are deleted before the first atlas.
    void TearDown() override
    {
        for (texture_font_t* font : fonts_)
            texture_font_delete(font);
        for (texture_atlas_t* atlas : atlases_)
            texture_atlas_delete(atlas);
    }

    // Every call makes a new atlas, so fonts opened in one test do not take room from each other.
    // Returns null if either the atlas or the font cannot be made.
    texture_font_t* open(size_t width, size_t height, size_t depth, float size)
    {
        texture_atlas_t* atlas = texture_atlas_new_cpu_only(width, height, depth);
        if (!atlas)
            return nullptr;
        // Recorded before the font is opened, so that the atlas is freed even when the font fails.
        atlases_.push_back(atlas);
        texture_font_t* font = texture_font_new_from_file(atlas, size, DEJAVU);
        if (font)
            fonts_.push_back(font);
        return font;
    }

private:
    std::vector<texture_font_t*> fonts_;
    std::vector<texture_atlas_t*> atlases_;
};

TEST_F(TextureFontTest, DejaVuGlyphsHaveSaneMetricsAndSitApartInTheAtlas)
{
    texture_font_t* font = open(512, 512, 1, 32.0f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->size, 32.0f);
    // At 32 pixels the ascender is a large positive distance above the baseline, and the descender
    // is negative because it lies below.
    EXPECT_GT(font->ascender, 20.0f);
    EXPECT_LT(font->descender, -4.0f);
    // Line height is ascender minus descender plus any line gap; the tolerance of 1.5 leaves room
    // for metrics rounded to whole pixels.
    EXPECT_NEAR(font->height, font->ascender - font->descender, 1.5f) << "DejaVu has no line gap";
    EXPECT_LT(font->height, 64.0f);

    ASSERT_EQ(texture_font_load_glyphs(font, printable_ascii().c_str()), 0u);
    std::vector<const texture_glyph_t*> glyphs;
    for (wchar_t c : printable_ascii()) {
        const texture_glyph_t* glyph = texture_font_get_glyph(font, static_cast<uint32_t>(c));
        ASSERT_NE(glyph, nullptr) << char(c);
        EXPECT_EQ(glyph->codepoint, static_cast<uint32_t>(c));
        EXPECT_GT(glyph->advance_x, 0.0f) << char(c);
        EXPECT_EQ(glyph->advance_y, 0.0f);
        // The space has no width, so s0 < s1 and the checks on its rectangle could not hold for
        // it.
        if (c != L' ')
            glyphs.push_back(glyph);
    }
    const texture_glyph_t* H = texture_font_get_glyph(font, 'H');
    const texture_glyph_t* x = texture_font_get_glyph(font, 'x');
    // Both letters stand on the baseline, so the capital must be taller and also start higher.
    EXPECT_GT(H->height, x->height);
    EXPECT_GT(H->offset_y, x->offset_y);
    EXPECT_EQ(texture_font_get_glyph(font, ' ')->width, 0u);
    EXPECT_GT(coverage(*font, *H), 0);

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const texture_glyph_t& g = *glyphs[i];
        EXPECT_TRUE(g.s0 >= 0.0f && g.s0 < g.s1 && g.s1 <= 1.0f) << char(g.codepoint);
        EXPECT_TRUE(g.t0 >= 0.0f && g.t0 < g.t1 && g.t1 <= 1.0f) << char(g.codepoint);
        // Converting the coordinates back has to give exactly the bitmap's size: the rectangle
        // that is drawn must not include the gap around the glyph.
        const Texels a = texels_of(*font, g);
        EXPECT_EQ(a.x1 - a.x0, g.width);
        EXPECT_EQ(a.y1 - a.y0, g.height);
        for (size_t j = 0; j < i; ++j) {
            const Texels b = texels_of(*font, *glyphs[j]);
            // x1 and y1 lie one past the glyph, so the strict comparison asks for at least one
            // free texel between two glyphs; rectangles that merely touch fail.
            EXPECT_TRUE(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0)
                << char(g.codepoint) << " overlaps " << char(glyphs[j]->codepoint);
        }
    }
}

TEST_F(TextureFontTest, AFullAtlasAnswersNoGlyphAndKeepsItsTexelsInsideTheGlyphs)
{
    // Far too small for 95 glyphs of 20 pixels, so loading has to run out of room partway.
    texture_font_t* font = open(48, 40, 1, 20.0f);
    ASSERT_NE(font, nullptr);
    const std::wstring text = printable_ascii();
    const size_t missing = texture_font_load_glyphs(font, text.c_str());
    // The bounds leave slack for how tightly the glyphs pack: more than 50 of the 95 are missing,
    // but fewer than 92, so at least four did load.
    EXPECT_GT(missing, 50u);
    EXPECT_LT(missing, text.size() - 3);
    EXPECT_EQ(texture_font_get_glyph(font, 'W'), nullptr);
    EXPECT_EQ(texture_font_get_glyph(font, 'W'), nullptr) << "asked again";
    // Not among the characters loaded above, so this goes through loading on first use with the
    // atlas already full.
    EXPECT_EQ(texture_font_get_glyph(font, 0xE9), nullptr) << "a glyph asked for later";

    const texture_atlas_t& atlas = *font->atlas;
    // One flag per texel. The atlas has depth 1, so the same index also finds the texel's byte in
    // atlas.data.
    std::vector<bool> inside(atlas.width * atlas.height, false);
    for (const auto& entry : font->glyphs) {
        // The map can hold entries without a glyph, which have no rectangle to mark.
        if (!entry.second)
            continue;
        const Texels r = texels_of(*font, *entry.second);
        for (size_t y = r.y0; y < r.y1; ++y)
            for (size_t x = r.x0; x < r.x1; ++x)
                inside[y * atlas.width + x] = true;
    }
    size_t covered = 0;
    for (size_t i = 0; i < inside.size(); ++i) {
        // Any ink must lie inside the rectangle of a glyph that loaded, so a glyph that was
        // refused must not leave texels behind. The message turns the index back into column and
        // row.
        EXPECT_TRUE(inside[i] || atlas.data[i] == 0) << "texel " << i % atlas.width << ", "
                                                     << i / atlas.width;
        covered += atlas.data[i] != 0;
    }
    // Without this an atlas that stayed blank would pass the loop above.
    EXPECT_GT(covered, 0u);
}

TEST_F(TextureFontTest, KnownPairsKernCloserAndOthersNot)
{
    texture_font_t* font = open(512, 512, 1, 48.0f);
    ASSERT_NE(font, nullptr);
    // The slopes of V and A fit into each other whichever comes first, so both orders must move
    // closer by more than half a pixel at this size.
    EXPECT_LT(texture_glyph_get_kerning(texture_font_get_glyph(font, 'V'), 'A'), -0.5f);
    EXPECT_LT(texture_glyph_get_kerning(texture_font_get_glyph(font, 'A'), 'V'), -0.5f);
    EXPECT_EQ(texture_glyph_get_kerning(texture_font_get_glyph(font, 'H'), 'H'), 0.0f);
    // The last code point of Unicode is a noncharacter, for which the font has no glyph; the
    // answer is then no kerning, as it is for a null glyph.
    EXPECT_EQ(texture_glyph_get_kerning(texture_font_get_glyph(font, 'V'), 0x10FFFF), 0.0f);
    EXPECT_EQ(texture_glyph_get_kerning(nullptr, 'A'), 0.0f);
}

// What is kept of one rendering of the letter, so that the four types can be compared after the
// loop.
struct Outline {
    long coverage;
    size_t width, height;
};

TEST_F(TextureFontTest, OutlineTypesStrokeTheWholeOutlineOrOneBorder)
{
    // Indexed by the outline type, 0 to 3.
    Outline outlines[4];
    for (int type = 0; type < 4; ++type) {
        texture_font_t* font = open(256, 256, 1, 48.0f);
        ASSERT_NE(font, nullptr);
        // Type and thickness are set before the glyph is first asked for, because a loaded glyph
        // is kept and handed out again as it was rendered.
        font->outline_type = type;
        font->outline_thickness = 2.0f;
        const texture_glyph_t* glyph = texture_font_get_glyph(font, 'O');
        ASSERT_NE(glyph, nullptr) << "type " << type;
        outlines[type] = {coverage(*font, *glyph), glyph->width, glyph->height};
    }
    const Outline& filled = outlines[0];
    const Outline& stroke = outlines[1];
    const Outline& outer = outlines[2];
    const Outline& inner = outlines[3];
    // The stroke reaches 2 pixels beyond the outline on every side, as does the outer border;
    // the inner border stays within the outline.
    EXPECT_GE(stroke.width, filled.width + 3);
    // Two pixels on each side would add 4 to the width; asking for 3 leaves one pixel for rounding
    // to the grid.
    EXPECT_GE(outer.width, filled.width + 3);
    EXPECT_LE(inner.width, filled.width);
    EXPECT_LE(inner.height, filled.height);
    // The outer border fills the letter grown by the stroke, the inner one the letter shrunk by
    // it; the whole stroke is the band between them.
    EXPECT_GT(outer.coverage, filled.coverage);
    // The order is outer, filled, inner: the same letter grown, unchanged and shrunk.
    EXPECT_GT(filled.coverage, inner.coverage);
    EXPECT_GT(outer.coverage, stroke.coverage);
    EXPECT_GT(stroke.coverage, inner.coverage);
    // Whether the band has more or less ink than the letter depends on how thick the letter's
    // strokes are, so only a difference is required.
    EXPECT_NE(stroke.coverage, filled.coverage);
    // The inner shape must keep some ink; a blank result would pass the comparisons above.
    EXPECT_GT(inner.coverage, 0);
}

// Renders the same letter at the same size into one channel and into three, then looks for texels
// whose channels differ.
TEST_F(TextureFontTest, AnRgbAtlasHoldsSubPixelCoverage)
{
    texture_font_t* grey = open(256, 256, 1, 32.0f);
    texture_font_t* rgb = open(256, 256, 3, 32.0f);
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(rgb, nullptr);
    const texture_glyph_t* grey_o = texture_font_get_glyph(grey, 'o');
    const texture_glyph_t* rgb_o = texture_font_get_glyph(rgb, 'o');
    ASSERT_NE(grey_o, nullptr);
    ASSERT_NE(rgb_o, nullptr);
    // FreeType's horizontal LCD bitmaps are three bytes wide per pixel, so a width counted in
    // sub-pixels would be about three times the grey one. The tolerance of 2 allows for edges that
    // spread a little.
    EXPECT_NEAR(double(rgb_o->width), double(grey_o->width), 2.0) << "texels, not sub-pixels";

    const texture_atlas_t& atlas = *rgb->atlas;
    const Texels r = texels_of(*rgb, *rgb_o);
    size_t coloured = 0, covered = 0;
    for (size_t y = r.y0; y < r.y1; ++y)
        for (size_t x = r.x0; x < r.x1; ++x) {
            const unsigned char* texel = atlas.data + (y * atlas.width + x) * 3;
            // Addition binds tighter than the comparison, so this adds 1 when the sum of the three
            // channels is not 0.
            covered += texel[0] + texel[1] + texel[2] != 0;
            // Grey coverage copied into all three channels would leave this count at 0.
            coloured += texel[0] != texel[1] || texel[1] != texel[2];
        }
    EXPECT_GT(covered, 20u);
    EXPECT_GT(coloured, 4u) << "the curves' edges differ per channel";
}

TEST_F(TextureFontTest, GlyphsOutsidePrintableAsciiLoadOnFirstUse)
{
    texture_font_t* font = open(512, 512, 1, 24.0f);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(texture_font_load_glyphs(font, printable_ascii().c_str()), 0u);
    // One entry for each character, the space included. The next check uses count because
    // operator[] would insert an entry.
    EXPECT_EQ(font->glyphs.size(), 95u);
    EXPECT_EQ(font->glyphs.count(0xE9), 0u);

    const texture_glyph_t* e_acute = texture_font_get_glyph(font, 0xE9);
    ASSERT_NE(e_acute, nullptr);
    EXPECT_GT(coverage(*font, *e_acute), 0);
    EXPECT_GT(e_acute->height, texture_font_get_glyph(font, 'e')->height) << "the accent";
    // The same pointer comes back, so callers may hold on to a glyph while others are loaded, as
    // this test does.
    EXPECT_EQ(texture_font_get_glyph(font, 0xE9), e_acute) << "loaded once";
    // One glyph that is already loaded and one that is new; neither counts as missing.
    EXPECT_EQ(texture_font_load_glyphs(font, L"\u00E9\u20AC"), 0u);

    // Private use: DejaVu has nothing there.
    EXPECT_EQ(texture_font_get_glyph(font, 0xF8FF), nullptr);
    EXPECT_EQ(texture_font_load_glyphs(font, L"a\uF8FFb"), 1u);
}

// A file that cannot be opened gives an empty vector and no error, so callers check the size or
// the content before relying on it.
std::vector<unsigned char> file_bytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// A font's name taken by a folder, a named pipe, a device or nothing gives no font, and the pipe
// is never waited on, as FreeType's own open of the name would.
TEST(TextureFontOpenTest, ANameThatIsNoRegularFileGivesNoFontAndIsNeverWaitedOn)
{
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(128, 128, 1);
    ASSERT_NE(atlas, nullptr);
    char pattern[] = "/tmp/zorvane_font_names_XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array; from here
    // on it holds the folder's path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    {
        // Kept in a block of its own so that the object is destroyed before its folder is removed.
        const NamesNotFiles names(pattern, "font.ttf");
        for (const NameInPlace& name : names.all()) {
            SCOPED_TRACE(name.kind);
            // A marker that is neither null nor ever dereferenced: the null check below passes
            // only if the call really returned and assigned null.
            texture_font_t* font = reinterpret_cast<texture_font_t*>(1);
            EXPECT_TRUE(returns_without_waiting(name, [&] {
                font = texture_font_new_from_file(atlas, 16.0f, name.path.c_str());
            }));
            EXPECT_EQ(font, nullptr);
        }
    }
    std::system((std::string("rm -rf '") + pattern + "'").c_str());
    texture_atlas_delete(atlas);
}

TEST(TextureFontOpenTest, WhatIsNoFontAtAUsableSizeGivesNoFont)
{
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(128, 128, 1);
    // An atlas of depth 4 can be made, but a font refuses to use it; the fonts opened here work
    // with depths 1 and 3.
    texture_atlas_t* rgba = texture_atlas_new_cpu_only(128, 128, 4);
    ASSERT_NE(atlas, nullptr);
    const std::vector<unsigned char> dejavu = file_bytes(DEJAVU);
    // Makes sure the real font was read. The cases below pass part of these bytes, and the cut at
    // 2000 has to lie inside the buffer.
    ASSERT_GT(dejavu.size(), 100000u);
    const std::vector<unsigned char> noise(4096, 0x5A);
    // An ordinary readable file whose content is plain text, so the name opens and the refusal has
    // to come from what is in it.
    const char* const not_a_font = "/proc/self/status";

    EXPECT_EQ(texture_font_new_from_file(atlas, 16.0f, "/no/such/font.ttf"), nullptr);
    EXPECT_EQ(texture_font_new_from_file(atlas, 16.0f, not_a_font), nullptr);
    EXPECT_EQ(texture_font_new_from_file(atlas, 16.0f, nullptr), nullptr);
    EXPECT_EQ(texture_font_new_from_file(nullptr, 16.0f, DEJAVU), nullptr);
    EXPECT_EQ(texture_font_new_from_file(rgba, 16.0f, DEJAVU), nullptr);
    EXPECT_EQ(texture_font_new_from_memory(atlas, 16.0f, noise.data(), noise.size()), nullptr);
    // Valid bytes with a length of 0, then the same font cut off after 2000 bytes.
    EXPECT_EQ(texture_font_new_from_memory(atlas, 16.0f, dejavu.data(), 0), nullptr);
    EXPECT_EQ(texture_font_new_from_memory(atlas, 16.0f, dejavu.data(), 2000), nullptr);
    // Zero, negative, vanishing, huge and non-finite sizes. 0.001 is positive, but times 64 it is
    // 0.064, less than one unit of FreeType's 26.6 fixed-point sizes. NaN makes every ordered
    // comparison false, so a test for size <= 0 alone would not stop it.
    const float sizes[] = {0.0f, -12.0f, 0.001f, 1e9f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (float size : sizes)
        EXPECT_EQ(texture_font_new_from_memory(atlas, size, dejavu.data(), dejavu.size()), nullptr)
            << "size " << size;

    // The same atlas and bytes with a usable size give a working font, so the refusals above were
    // due to the size or the cut and did not spoil the atlas.
    texture_font_t* font = texture_font_new_from_memory(atlas, 16.0f, dejavu.data(), dejavu.size());
    ASSERT_NE(font, nullptr) << "the same bytes whole";
    EXPECT_NE(texture_font_get_glyph(font, 'g'), nullptr);
    texture_font_delete(font);
    texture_atlas_delete(rgba);
    texture_atlas_delete(atlas);
}

// A font that fuzzing found, kept as found in the font harness's form: a byte of options (bit 0:
// an RGB atlas; bits 1-2: the outline type; bits 3-7: the pixel size), a byte for the text's
// length, the text, then the font. Replayed through the calls the harness makes.
struct HarnessInput {
    // These defaults are what input too short for its two leading bytes yields: size 0 and no font
    // bytes.
    size_t depth = 1;
    int outline_type = 0;
    float size = 0.0f;
    std::wstring text;
    std::vector<unsigned char> font;
};

// Splits the raw bytes into the options, the text and the font, in that order.
HarnessInput harness_input(const std::vector<unsigned char>& bytes)
{
    HarnessInput input;
    if (bytes.size() < 2)
        return input;
    // For example 0x4B: bit 0 is set, so the depth is 3; bits 1 and 2 give outline type 1; the
    // upper five bits are 9, so the size is 6 + 9 * 1.5 = 19.5. Sizes run from 6 to 52.5.
    input.depth = (bytes[0] & 1) ? 3 : 1;
    input.outline_type = (bytes[0] >> 1) & 3;
    input.size = 6.0f + static_cast<float>(bytes[0] >> 3) * 1.5f;
    // The stated length is cut to what follows the two leading bytes: with 10 bytes in all and a
    // stated length of 200, the text takes the remaining 8 and the font is empty.
    const size_t text_length = std::min<size_t>(bytes[1], bytes.size() - 2);
    // Each byte becomes one wide character from 0 to 255, with no decoding. The bytes are
    // unsigned, so none turns negative.
    input.text.assign(bytes.begin() + 2, bytes.begin() + 2 + static_cast<long>(text_length));
    input.font.assign(bytes.begin() + 2 + static_cast<long>(text_length), bytes.end());
    return input;
}

// Its 'G' renders to one row of no width with no buffer behind it: the glyph loads with no
// texels, and nothing is copied into the atlas for it. The text's other glyphs load as usual;
// its 'i' has an outline FreeType cannot load.
TEST(TextureFontFuzzFoundTest, AGlyphWhoseBitmapHasNoBufferLoadsWithoutTexels)
{
    const std::string path =
        std::string(ZORVANE_TEST_FTGL_FIXTURES) + "/fonts-empty-glyph-bitmap.bin";
    const HarnessInput input = harness_input(file_bytes(path.c_str()));
    // Also stops the test here if the fixture could not be read, since the text would then be
    // empty.
    ASSERT_EQ(input.text, L"AV Hi");
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(256, 256, input.depth);
    ASSERT_NE(atlas, nullptr);
    texture_font_t* font =
        texture_font_new_from_memory(atlas, input.size, input.font.data(), input.font.size());
    ASSERT_NE(font, nullptr);
    // Set before any glyph is loaded, since the outline is applied when a glyph is rendered.
    font->outline_type = input.outline_type;
    font->outline_thickness = 1.5f;
    // The count of missing glyphs is not checked, because this font cannot supply all of them; the
    // checks below go glyph by glyph.
    texture_font_load_glyphs(font, printable_ascii().c_str());

    const texture_glyph_t* g = texture_font_get_glyph(font, 'G');
    ASSERT_NE(g, nullptr);
    // No width but one row, so the glyph's left and right coordinates coincide, yet it keeps its
    // advance and text after it still moves on.
    EXPECT_EQ(g->width, 0u);
    EXPECT_EQ(g->height, 1u);
    EXPECT_EQ(g->s0, g->s1);
    EXPECT_GT(g->advance_x, 0.0f);
    for (wchar_t c : input.text) {
        const texture_glyph_t* glyph = texture_font_get_glyph(font, static_cast<uint32_t>(c));
        // Of the five characters only the i must come back null; A, V, the space and H must load.
        EXPECT_EQ(glyph != nullptr, c != L'i') << static_cast<char>(c);
        // The space loads too but has no ink, so only the letters are checked for width and
        // coverage.
        if (glyph && c != L' ') {
            EXPECT_GT(glyph->width, 0u) << static_cast<char>(c);
            EXPECT_GT(coverage(*font, *glyph), 0) << static_cast<char>(c);
        }
    }
    texture_font_delete(font);
    texture_atlas_delete(atlas);
}

}  // namespace texture_font_test
