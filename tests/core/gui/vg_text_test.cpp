// Fonts and text of the vector-graphics layer on the CPU: UTF-8, faces, metrics, advances with
// kerning, the atlas and its texture, line breaking and glyph positions, against a back end
// that records what it is given.
#include <gtest/gtest.h>
#include <stb/stb_truetype.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/gpu/truetype_file.h"
#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_font.h"
#include "core/gui/vg/vg_text.h"
#include "core/gui/vg/vg_text_layout.h"
#include "core/gui/vg/vg_utf8.h"

namespace vg_text_test {

using namespace vyk;

namespace {

const char* SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A second real face, so that tests can tell a new handle or a replaced name from the first face.
const char* SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Keeps every texture's image as the back end was given it, and every text draw.
class TextureRecorder : public VgRenderer {
public:
    // The image is one byte per texel, row by row. A deleted texture keeps its entry and image, so
    // tests can still read what earlier draws sampled and ask when the deletion came.
    struct Texture {
        int width, height;
        std::vector<unsigned char> image;
        bool deleted;
    };
    struct Update {
        int texture, x, y, w, h;
    };
    // The vertices are copied, since the pointer handed to triangles need not stay valid after the
    // call.
    struct Draw {
        int texture;
        std::vector<VgVertex> verts;
        NVGpaint paint;
    };

    // Ordered by handle, and handles only grow, so the first texture is at 1 and the newest at the
    // end of the map.
    std::map<int, Texture> textures;
    std::vector<Update> updates;
    std::vector<Draw> draws;

    int create_alpha_texture(int width, int height, const unsigned char* data) override
    {
        // Entries are never erased, so the size plus one is a handle not used before, and 0 is
        // never given out.
        const int id = int(textures.size()) + 1;
        const size_t size = size_t(width) * size_t(height);
        textures[id] = Texture{width, height, std::vector<unsigned char>(data, data + size), false};
        return id;
    }
    void delete_texture(int texture) override { textures.at(texture).deleted = true; }
    // The data is the whole image with the texture's own row length, not a packed rectangle. The
    // same offset therefore applies to source and destination: at width 512, texel (10, 3) is byte
    // 3 * 512 + 10 = 1546 in both.
    bool update_texture(int texture, int x, int y, int w, int h, const unsigned char* data) override
    {
        Texture& t = textures.at(texture);
        // An upload to a texture already given up, or one reaching past its edges, is a failure of
        // the layer under test.
        EXPECT_FALSE(t.deleted);
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= t.width && y + h <= t.height);
        for (int row = y; row < y + h; ++row)
            memcpy(&t.image[size_t(row) * t.width + x], data + size_t(row) * t.width + x,
                   size_t(w));
        updates.push_back(Update{texture, x, y, w, h});
        return true;
    }
    // The tests in this file look only at textures and triangles, so the remaining calls do
    // nothing.
    void viewport(float, float, float) override {}
    void cancel() override {}
    void flush() override {}
    void fill(const NVGpaint&, const VgScissor&, float, const float*, const VgPathDraw*,
              int) override {}
    void stroke(const NVGpaint&, const VgScissor&, float, float, const VgPathDraw*, int) override {}
    void triangles(const NVGpaint& paint, const VgScissor&, int texture, const VgVertex* verts,
                   int nverts, float) override
    {
        draws.push_back(Draw{texture, std::vector<VgVertex>(verts, verts + nverts), paint});
    }

    // Sum of the texels a quad of a draw samples, read from the texture as the back end holds it.
    long quad_ink(const Draw& draw, size_t quad) const
    {
        // Looks the texture up by the draw's own handle, so a quad is judged against the image it
        // was drawn with even after the atlas has moved to another texture.
        const Texture& t = textures.at(draw.texture);
        const VgVertex& a = draw.verts[quad * 6];
        const VgVertex& c = draw.verts[quad * 6 + 2];
        long sum = 0;
        // Texture coordinates times the size should be whole texel edges, but the float product
        // may fall just short, such as 11.9999. Rounding keeps that at 12, where truncation would
        // shift the rectangle by a texel.
        for (int y = int(std::lround(a.v * t.height)); y < int(std::lround(c.v * t.height)); ++y)
            for (int x = int(std::lround(a.u * t.width)); x < int(std::lround(c.u * t.width)); ++x)
                sum += t.image[size_t(y) * t.width + x];
        return sum;
    }
};

// The text calls take a start and an end; this end excludes the terminating null.
const char* end_of(const char* s) { return s + strlen(s); }

// Kept at namespace scope, so it outlives every style made from it.
const float IDENTITY[6] = {1, 0, 0, 1, 0, 0};

// The style is filled by position, so a change in the order of VgTextStyle's fields has to be
// followed here.
VgTextStyle text_style(int face, float size, int align = NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE)
{
    return VgTextStyle{face, size, 0.0f, 1.0f, 0.0f, align, IDENTITY};
}

// White text at a pixel ratio of 1, no scissor.
VgTextTarget white_target()
{
    // Everything not set below stays zero from the initialisation above.
    VgTextTarget target{};
    memcpy(target.paint.xform, IDENTITY, sizeof IDENTITY);
    target.paint.feather = 1;
    target.paint.innerColor = target.paint.outerColor = NVGcolor{1, 1, 1, 1};
    // A negative extent switches the scissor off; an extent of zero would be an empty region.
    target.scissor.extent[0] = target.scissor.extent[1] = -1;
    target.ratio = 1;
    target.fringe = 1;
    return target;
}

// The face as stb_truetype reads it, for expectations computed apart from the layer.
class ReferenceFace {
public:
    explicit ReferenceFace(const char* file) : data_(truetype_read_file(file, &size_))
    {
        EXPECT_TRUE(data_ && stbtt_InitFont(&info_, data_.get(), 0));
    }
    // The scale maps ascent minus descent to the given number of pixels, which is why the metrics
    // test can expect that difference to equal the font size.
    float scale(float size) const { return stbtt_ScaleForPixelHeight(&info_, size); }
    // Advances plus kerning plus spacing between neighbours, for code points it has.
    float advance(const std::vector<int>& code_points, float size, float spacing) const
    {
        // Sums in pixels, scaling each value from font units and never rounding, so the layer's
        // result can be compared to a thousandth of a pixel.
        float x = 0;
        // Zero means there is no glyph before, so the first glyph gets neither kerning nor
        // spacing. Five letters with a spacing of 2.5 gain 4 * 2.5 = 10, not 12.5.
        int previous = 0;
        for (int c : code_points) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
            if (previous)
                x += spacing + stbtt_GetCodepointKernAdvance(&info_, previous, c) * scale(size);
            x += advance * scale(size);
            previous = c;
        }
        return x;
    }
    int kern(int a, int b) const { return stbtt_GetCodepointKernAdvance(&info_, a, b); }
    // In font units the descent is normally negative, so ascent minus descent is the full height.
    void vmetrics(int* ascent, int* descent, int* gap) const
    {
        stbtt_GetFontVMetrics(&info_, ascent, descent, gap);
    }

private:
    // Has to be declared before data_. Members are initialised in order of declaration, and
    // data_'s initialiser writes the file's length here; in the other order the 0 would overwrite
    // it.
    size_t size_ = 0;
    // stb_truetype does not copy the font: info_ refers to these bytes, so they must live as long
    // as it does.
    std::unique_ptr<unsigned char[]> data_;
    stbtt_fontinfo info_;
};

// Runs the text layer directly, without a drawing context. Tests choose a style, draw or measure
// with it, then read the recorder and the atlas.
class VgTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first face of a new collection gets handle 0, and tests count later handles from
        // there.
        sans = text.fonts().add("sans", SANS);
        ASSERT_EQ(0, sans);
    }

    // Also stores the style in the fixture, so a draw() that follows uses the same face, size and
    // alignment as the returned layout.
    VgTextLayout layout(float size, int align = NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE)
    {
        style = text_style(sans, size, align);
        return VgTextLayout(text.fonts(), style, 1.0f);
    }

    // Uses whatever style was set last and answers the pen's x after the text.
    float draw(float x, float y, const char* s)
    {
        return text.draw(style, target, x, y, s, end_of(s));
    }

    // Declared before text, which is built on it. Members are destroyed in reverse order, so the
    // recorder is still there while text is being destroyed.
    TextureRecorder recorder;
    VgText text{recorder};
    VgTextStyle style{};
    VgTextTarget target = white_target();
    int sans = -1;
};

}  // namespace

// ---- UTF-8 ----

TEST(VgUtf8, DecodesEachSequenceAndReplacesBadBytesWithoutReadingPastTheEnd)
{
    const uint32_t R = VG_REPLACEMENT_CHAR;
    // A bad sequence costs one replacement per byte, not one in all: F4 90 80 80 would be
    // 0x110000, past the last code point 0x10FFFF, and gives four. A valid byte that interrupts a
    // sequence is kept, as the z after C3. The literal after FF is split because the b would
    // otherwise be read as another hex digit.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> code_points;
    } cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"lone continuation", "\x80x", {R, 'x'}},
        {"overlong", "\xC0\xAF", {R, R}},
        {"overlong three", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above the range", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"cut off at the end", "a\xE2\x82", {'a', R, R}},
        {"bad lead byte", "a\xFF" "b", {'a', R, 'b'}},
        {"interrupted", "\xC3z", {R, 'z'}},
    };
    for (const auto& c : cases) {
        // A buffer of exactly the text's bytes: reading past it is a fault the checker sees.
        std::vector<char> buffer(c.bytes.begin(), c.bytes.end());
        const char* p = buffer.data();
        const char* end = buffer.data() + buffer.size();
        std::vector<uint32_t> decoded;
        // The loop ends only if each call moves p forward by at least one byte, also on bad input.
        while (p < end)
            decoded.push_back(vg_utf8_next(&p, end));
        EXPECT_EQ(c.code_points, decoded) << c.name;
        // Stopping exactly at the end shows that no sequence was taken to be longer than the bytes
        // left.
        EXPECT_EQ(end, p) << c.name;
    }
}

// ---- faces ----

TEST_F(VgTextTest, FacesLoadByNameAndFilesThatAreNoFontAnswerMinusOne)
{
    // mkstemp writes the final name into this array, so it must be writable and must be filled
    // before the table below points at it.
    char not_font[] = "/tmp/zorvane_vg_font_XXXXXX";
    const int fd = mkstemp(not_font);
    ASSERT_GE(fd, 0);
    // The size used for writing counts the terminating null as well.
    const char words[] = "This is a text file, not a TrueType font; it is long enough to be read.";
    ASSERT_EQ(ssize_t(sizeof words), write(fd, words, sizeof words));
    close(fd);
    char empty[] = "/tmp/zorvane_vg_empty_XXXXXX";
    // Creating and closing the file at once leaves an empty one on disk.
    close(mkstemp(empty));

    // Only the bold face is a usable entry, and it gets handle 1. The refused ones must not use up
    // a handle, which the handle 2 given out further down confirms.
    const struct {
        const char* name;
        const char* file;
        int id;
    } cases[] = {
        {"sans-bold", SANS_BOLD, 1},
        {"missing", "/tmp/zorvane_no_such_font.ttf", -1},
        {"text", not_font, -1},
        {"empty", empty, -1},
        {"folder", "/tmp", -1},
        {nullptr, SANS, -1},
        {"no file", nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.id, text.fonts().add(c.name, c.file)) << (c.name ? c.name : "null name");
    // The files are needed only while the table runs and are removed before the lookups.
    unlink(not_font);
    unlink(empty);

    EXPECT_EQ(0, text.fonts().find("sans"));
    EXPECT_EQ(1, text.fonts().find("sans-bold"));
    EXPECT_EQ(-1, text.fonts().find("missing"));
    EXPECT_EQ(-1, text.fonts().find(nullptr));
    // A later face of a name hides the earlier one.
    EXPECT_EQ(2, text.fonts().add("sans", SANS_BOLD));
    // Lookup by name answers the newest face, 2, although the first "sans" had handle 0.
    EXPECT_EQ(2, text.fonts().find("sans"));
}

// ---- metrics and advances ----

TEST_F(VgTextTest, MetricsSpanTheFontSizeAndLineHeightMultipliesTheFacesLine)
{
    ReferenceFace reference(SANS);
    int ascent, descent, gap;
    reference.vmetrics(&ascent, &descent, &gap);
    for (float size : {16.0f, 20.0f, 37.5f}) {
        for (float line_height : {1.0f, 1.5f}) {
            style = text_style(sans, size);
            // Must be set before the layout is built from the style.
            style.line_height = line_height;
            const VgTextLayout with_height(text.fonts(), style, 1.0f);
            float asc = 0, desc = 0, lineh = 0;
            with_height.metrics(&asc, &desc, &lineh);
            const float scale = reference.scale(size);
            // The expected values are not rounded, and 37.5 is among the sizes, so a layer that
            // rounded its metrics to whole pixels would fail.
            EXPECT_NEAR(ascent * scale, asc, 1e-3f) << size;
            EXPECT_NEAR(descent * scale, desc, 1e-3f) << size;
            EXPECT_NEAR(size, asc - desc, 1e-3f) << size;
            // The line height multiplies only the distance between lines. Ascent and descent are
            // expected to be the same at 1.0 and 1.5.
            EXPECT_NEAR((ascent - descent + gap) * scale * line_height, lineh, 1e-3f) << size;
        }
    }
}

TEST_F(VgTextTest, AdvanceIsTheGlyphsAdvancesPlusKerningPlusSpacing)
{
    ReferenceFace reference(SANS);
    // The kerning below is exercised only if the face kerns these pairs.
    ASSERT_NE(0, reference.kern('A', 'V'));
    ASSERT_NE(0, reference.kern('T', 'o'));
    const struct {
        const char* text;
        std::vector<int> code_points;
    } texts[] = {
        {"Hello", {'H', 'e', 'l', 'l', 'o'}},
        {"AVAWAY To", {'A', 'V', 'A', 'W', 'A', 'Y', ' ', 'T', 'o'}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
    };
    for (const auto& t : texts) {
        for (float size : {16.0f, 23.0f}) {
            for (float spacing : {0.0f, 2.5f}) {
                style = text_style(sans, size);
                style.letter_spacing = spacing;
                const VgTextLayout l(text.fonts(), style, 1.0f);
                const char* end = end_of(t.text);
                // Spacing goes between neighbours only: the nine code points of the second text
                // gain 8 * 2.5 = 20 pixels.
                const float expected = reference.advance(t.code_points, size, spacing);
                EXPECT_NEAR(expected, l.advance(t.text, end), 1e-3f) << t.text << " " << size;
                // Drawing answers the pen's end, and bounds the same advance.
                EXPECT_NEAR(10 + expected, text.draw(style, target, 10, 40, t.text, end), 1e-3f);
                // The box itself is not checked here; the call is made for the advance it answers.
                float box[4];
                EXPECT_NEAR(expected, l.bounds(10, 40, t.text, end, box), 1e-3f);
            }
        }
    }
}

TEST_F(VgTextTest, UnknownGlyphsAndFacesDrawNothingAndTakeNoRoom)
{
    // DejaVu Sans has no glyph at U+E75E (a private-use code point).
    VgTextLayout l = layout(20);
    // The three bytes encode U+E75E. The expected width is that of "AV" as a pair, so the unknown
    // code point must not come between the two letters for kerning either.
    const char* with_unknown = "A\xEE\x9D\x9E" "V";
    EXPECT_FLOAT_EQ(l.advance("AV", end_of("AV")), l.advance(with_unknown, end_of(with_unknown)));
    const char* only_unknown = "\xEE\x9D\x9E";
    // The pen stays at the x it was given.
    EXPECT_FLOAT_EQ(5.0f, draw(5, 30, only_unknown));
    EXPECT_TRUE(recorder.draws.empty());

    // One handle below the valid range and one above it, as only face 0 is loaded.
    for (int face : {-1, 7}) {
        style = text_style(face, 20);
        EXPECT_FLOAT_EQ(5.0f, draw(5, 30, "AV")) << face;
    }
    EXPECT_TRUE(recorder.draws.empty());
}

// ---- the atlas ----

TEST_F(VgTextTest, GlyphsAreRasterisedOnceIntoTheAtlasWithBlankTexelsAround)
{
    const int h = text.fonts().glyph_index(sans, 'H');
    // A size of 20 and no blur, so there is no padding and the image is exactly as large as the
    // glyph's box.
    const VgGlyph* glyph = text.fonts().glyph(sans, h, 20, 0);
    ASSERT_NE(nullptr, glyph);
    EXPECT_EQ(0, glyph->pad);
    EXPECT_EQ(glyph->box.x1 - glyph->box.x0, glyph->w);
    EXPECT_EQ(glyph->box.y1 - glyph->box.y0, glyph->h);
    // The box of an H stands on the baseline.
    EXPECT_LT(glyph->box.y0, -10);
    EXPECT_EQ(0, glyph->box.y1);

    // The atlas has one byte per texel, and a row is as long as the atlas is wide.
    const VgFontAtlas& atlas = text.fonts().atlas();
    auto texel = [&](int x, int y) { return int(atlas.pixels()[size_t(y) * atlas.width() + x]); };
    // Counts texels more than about half covered; the stems and the bar of an H give plenty.
    int lit = 0;
    for (int y = glyph->atlas_y; y < glyph->atlas_y + glyph->h; ++y)
        for (int x = glyph->atlas_x; x < glyph->atlas_x + glyph->w; ++x)
            lit += texel(x, y) > 128;
    EXPECT_GT(lit, 20);
    // Runs one row above and one below the glyph, so the corners are included. Without the blank
    // columns, linear filtering at a quad's edge would mix in a neighbour's ink.
    for (int y = glyph->atlas_y - 1; y <= glyph->atlas_y + glyph->h; ++y) {
        EXPECT_EQ(0, texel(glyph->atlas_x - 1, y));
        EXPECT_EQ(0, texel(glyph->atlas_x + glyph->w, y));
    }

    // Asked again: the same texels. Another size or blur: another image.
    EXPECT_EQ(glyph, text.fonts().glyph(sans, h, 20, 0));
    // Sizes that differ by a fiftieth of a pixel share one image, so small changes in scale do not
    // fill the atlas.
    EXPECT_EQ(glyph, text.fonts().glyph(sans, h, 20.02f, 0));
    // The pointer obtained first is read again after this new glyph is stored, so the cache has to
    // leave existing glyphs where they are.
    const VgGlyph* larger = text.fonts().glyph(sans, h, 40, 0);
    ASSERT_NE(nullptr, larger);
    // Twice the size should give about twice the height; half as much again leaves room for
    // rounding to whole texels.
    EXPECT_GT(larger->h, glyph->h * 3 / 2);
    // Folds each position into one number, which is distinct while x stays below 10000.
    EXPECT_NE(glyph->atlas_x + glyph->atlas_y * 10000, larger->atlas_x + larger->atlas_y * 10000);
    // A space has no ink: nothing to place.
    EXPECT_EQ(nullptr, text.fonts().glyph(sans, text.fonts().glyph_index(sans, ' '), 20, 0));
}

TEST_F(VgTextTest, BlurSpreadsAGlyphIntoItsPaddingAndKeepsItsInk)
{
    const int index = text.fonts().glyph_index(sans, 'I');
    // Copies are taken instead of pointers, so the comparison does not depend on what the cache
    // does when the blurred image is added.
    const VgGlyph sharp = *text.fonts().glyph(sans, index, 24, 0);
    const VgGlyph blurred = *text.fonts().glyph(sans, index, 24, 3);
    EXPECT_GE(blurred.pad, 3);
    // The padding is added on both sides, hence twice.
    EXPECT_EQ(sharp.w + 2 * blurred.pad, blurred.w);
    EXPECT_EQ(sharp.h + 2 * blurred.pad, blurred.h);

    const VgFontAtlas& atlas = text.fonts().atlas();
    // Adds up part of one row. Positions are relative to the glyph's image, padding included, and
    // x1 is excluded.
    auto sum = [&](const VgGlyph& g, int x0, int x1, int y) {
        long s = 0;
        for (int x = x0; x < x1; ++x)
            s += atlas.pixels()[size_t(g.atlas_y + y) * atlas.width() + g.atlas_x + x];
        return s;
    };
    // The whole image's ink, padding included, so blurred ink that left the letter's box is still
    // counted.
    auto total = [&](const VgGlyph& g) {
        long s = 0;
        for (int y = 0; y < g.h; ++y)
            s += sum(g, 0, g.w, y);
        return s;
    };
    // The middle row crosses the stem of the I, so ink left of the stem there can only come from
    // the blur.
    const int middle = blurred.h / 2;
    // Left of the stem, inside the padding: lit when blurred.
    EXPECT_GT(sum(blurred, 0, blurred.pad, middle), 50);
    // The blur moves ink about but keeps most of it.
    EXPECT_NEAR(double(total(sharp)), double(total(blurred)), 0.1 * total(sharp));
    // And the stem's own texels are no longer all full.
    EXPECT_LT(sum(blurred, blurred.pad, blurred.w - blurred.pad, middle),
              sum(sharp, 0, sharp.w, sharp.h / 2));
}

TEST_F(VgTextTest, FlushUploadsOnlyWhatWasRasterisedSinceTheTextureWasMade)
{
    style = text_style(sans, 20);
    // The texture is first made by this draw, from an atlas that already holds the H.
    draw(0, 30, "H");
    ASSERT_EQ(1u, recorder.draws.size());
    const int texture = recorder.draws[0].texture;
    ASSERT_EQ(1u, recorder.textures.size());
    EXPECT_EQ(text.fonts().atlas().width(), recorder.textures.at(texture).width);
    EXPECT_EQ(6u, recorder.draws[0].verts.size());

    text.flush_atlas();
    EXPECT_TRUE(recorder.updates.empty());  // the texture was made with the H in it

    // The H is already in the texture, so the W is the only new image and one upload should do.
    draw(0, 30, "HW");
    text.flush_atlas();
    ASSERT_EQ(1u, recorder.updates.size());
    // Already rasterised by the draw, so this only looks up where it was placed.
    const VgGlyph* w = text.fonts().glyph(sans, text.fonts().glyph_index(sans, 'W'), 20, 0);
    const TextureRecorder::Update& u = recorder.updates[0];
    EXPECT_EQ(texture, u.texture);
    // The uploaded rectangle must cover the W but may be larger; its exact size is not fixed here.
    EXPECT_LE(u.x, w->atlas_x);
    EXPECT_LE(u.y, w->atlas_y);
    EXPECT_GE(u.x + u.w, w->atlas_x + w->w);
    EXPECT_GE(u.y + u.h, w->atlas_y + w->h);
    // Every quad drawn reads its glyph from the texture as uploaded.
    for (const auto& draw : recorder.draws)
        for (size_t q = 0; q < draw.verts.size() / 6; ++q)
            EXPECT_GT(recorder.quad_ink(draw, q), 1000);
    // The first upload has used up the changed area, so a flush with nothing new sends nothing.
    text.flush_atlas();
    EXPECT_EQ(1u, recorder.updates.size());
}

TEST_F(VgTextTest, AGrowingAtlasKeepsTheFramesEarlierQuadsOnTheirTextureUntilDrawn)
{
    // Ten different glyphs at each size. The sizes run from 40 to 160 in steps of 8, at most 16
    // rounds or 160 images, and the loop stops once a second texture has been made.
    const char* letters = "WMQ@&%#BGD";
    // Enough large glyphs to outgrow the first atlas within one frame.
    for (float size = 40; size <= 160 && recorder.textures.size() < 2; size += 8) {
        style = text_style(sans, size);
        draw(0, 200, letters);
    }
    // Everything below is about a replaced texture, so there is no point in going on without one.
    ASSERT_GE(recorder.textures.size(), 2u);
    EXPECT_GT(text.fonts().atlas().height() * text.fonts().atlas().width(), 512 * 512);
    // Uploads what was rasterised since the newer texture was made; until then its latest quads
    // could sample blank texels.
    text.flush_atlas();
    // Every quad of the frame, on whichever texture, still finds its glyph there.
    for (const auto& draw : recorder.draws)
        for (size_t q = 0; q < draw.verts.size() / 6; ++q)
            ASSERT_GT(recorder.quad_ink(draw, q), 1000) << "texture " << draw.texture;
    // The outgrown texture lives until the frame that drew with it is over.
    EXPECT_FALSE(recorder.textures.at(1).deleted);
    // The first flush had to spare texture 1, since draws of that frame name it. By the second
    // flush none are waiting, and it goes.
    text.flush_atlas();
    EXPECT_TRUE(recorder.textures.at(1).deleted);
    // The highest handle is the texture now in use, and it must survive.
    EXPECT_FALSE(recorder.textures.rbegin()->second.deleted);
}

// Drives the atlas alone, without fonts, so that sizes and positions can be chosen freely.
TEST(VgFontAtlas, GrowsToItsLargestSizeThenRefusesAndStartsAfreshWhenCleared)
{
    TextureRecorder recorder;
    VgFontAtlas atlas(recorder);
    std::vector<std::pair<int, int>> placed;
    int x = 0, y = 0;
    // place answers false only when the image does not fit even after growing, which is what ends
    // the loop.
    while (atlas.place(1000, 1000, &x, &y)) {
        // Two squares are apart if they are at least 1001 texels from each other along x or y:
        // their own 1000 and a blank one. Positions given out before a growth are checked too, so
        // growing must not move them.
        for (const auto& p : placed)
            ASSERT_TRUE(x >= p.first + 1001 || p.first >= x + 1001 || y >= p.second + 1001 ||
                        p.second >= y + 1001);
        placed.emplace_back(x, y);
        // Ends the test if place never refuses, which would otherwise loop for ever.
        ASSERT_LT(placed.size(), 100u);
    }
    EXPECT_EQ(VgFontAtlas::MAX_SIZE, atlas.width());
    EXPECT_EQ(VgFontAtlas::MAX_SIZE, atlas.height());
    // A grid of four by four at a step of 1001 spans 3 * 1001 + 1000 = 4003 texels each way.
    EXPECT_EQ(16u, placed.size());
    EXPECT_FALSE(atlas.place(VgFontAtlas::MAX_SIZE, 1, &x, &y));
    // Clearing gives up the size gained as well as the images, so the atlas has to be able to grow
    // again from the start.
    atlas.clear();
    EXPECT_EQ(VgFontAtlas::START_SIZE, atlas.width());
    EXPECT_TRUE(atlas.place(100, 100, &x, &y));
}

TEST_F(VgTextTest, AFullAtlasStartsAfreshAndTheGlyphStillArrives)
{
    // The test fills the atlas behind the glyph cache's back, which is quicker than drawing enough
    // glyphs.
    VgFontAtlas& atlas = text.fonts().atlas();
    style = text_style(sans, 20);
    draw(0, 30, "A");
    // Shelves of ever smaller images until not even a small glyph's fits.
    int x, y;
    // Each side fills the gaps the larger one left. The inner loop has no body because the call in
    // its condition does the work.
    for (int side : {1500, 300, 60, 12})
        while (atlas.place(side, side, &x, &y)) {
        }
    draw(0, 30, "B");
    // Back at the starting size, which shows that the draw cleared the atlas to make room for the
    // B.
    EXPECT_EQ(VgFontAtlas::START_SIZE, atlas.width());
    ASSERT_EQ(2u, recorder.draws.size());
    // The A keeps the texture it was drawn with and the B gets a new one; reusing the first would
    // change the image under a draw still waiting.
    EXPECT_NE(recorder.draws[0].texture, recorder.draws[1].texture);
    // No flush has been asked for in this test, so both textures must have been made with their
    // glyph already in them.
    for (const auto& draw : recorder.draws)
        EXPECT_GT(recorder.quad_ink(draw, 0), 1000);
}

// ---- line breaking ----

namespace {

// Has a blank row between newlines, blanks at a row's start and a run of blanks between words,
// since these are the places where a row's start, end and next differ.
const char* PARAGRAPH =
    "This is longer chunk of text.\n  \n  Would have used lorem ipsum but she    was busy "
    "jumping over the lazy dog with the fox and all the men who came to the aid of the party.";

std::vector<std::string> words_of(const char* s, const char* e)
{
    std::vector<std::string> words;
    std::string word;
    // Runs up to and including the end, so that a last word with no blank after it is also closed.
    // The end is tested first and never read.
    for (const char* p = s; p <= e; ++p) {
        if (p == e || *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') {
            // A run of blanks gives no empty words.
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    return words;
}

// An empty range counts as blank, which covers rows that follow each other directly.
bool only_blanks(const char* s, const char* e, bool newline_allowed)
{
    for (const char* p = s; p < e; ++p)
        if (*p != ' ' && *p != '\t' && !(newline_allowed && (*p == '\n' || *p == '\r')))
            return false;
    return true;
}

// Copies the rows' text, so rows are compared by what they hold and not by where they point.
std::vector<std::string> row_texts(const std::vector<NVGtextRow>& rows)
{
    std::vector<std::string> texts;
    for (const auto& row : rows)
        texts.emplace_back(row.start, row.end);
    return texts;
}

}  // namespace

TEST_F(VgTextTest, BrokenRowsFitTheWidthAndRejoinIntoTheText)
{
    // Widths that every word fits: the rows break between words only.
    for (float width : {100.0f, 150.0f, 400.0f}) {
        VgTextLayout l = layout(18);
        const char* end = end_of(PARAGRAPH);
        std::vector<NVGtextRow> rows(100);
        // break_lines fills the array and answers how many rows it wrote; the rest is cut off.
        rows.resize(size_t(l.break_lines(PARAGRAPH, end, width, rows.data(), 100)));
        ASSERT_GT(rows.size(), 2u) << width;
        // Marks how far the text is accounted for. Each row must start after it with only blanks
        // between, so no ink can be lost or repeated.
        const char* joined = PARAGRAPH;
        std::vector<std::string> words;
        for (const auto& row : rows) {
            // Between rows only blanks and newlines; inside a row's end and next the same.
            EXPECT_TRUE(only_blanks(joined, row.start, true)) << width;
            EXPECT_TRUE(row.start <= row.end && row.end <= row.next) << width;
            EXPECT_TRUE(only_blanks(row.end, row.next, true)) << width;
            EXPECT_LE(row.width, width) << std::string(row.start, row.end);
            // Measured and broken agree.
            EXPECT_NEAR(l.advance(row.start, row.end), row.width, 1e-3f);
            // The ink's extent may differ from the advance by the glyphs' side bearings; half a
            // pixel allows for them.
            EXPECT_LE(row.minx, 0.5f);
            EXPECT_GE(row.maxx, row.width - 0.5f);
            for (const auto& w : words_of(row.start, row.end))
                words.push_back(w);
            joined = row.next;
        }
        // The last row's next must reach the end, so nothing is left unbroken.
        EXPECT_EQ(end, joined) << width;
        EXPECT_EQ(words_of(PARAGRAPH, end), words) << width;
        // Every row but the last would not take its successor's first word.
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            // Rows ended by a newline, and rows before an empty one, did not end for lack of
            // width, so the check does not apply to them.
            if (rows[i].next[-1] == '\n' || rows[i + 1].start == rows[i + 1].end)
                continue;
            const char* word_end = rows[i + 1].start;
            while (word_end < end && *word_end != ' ' && *word_end != '\n')
                ++word_end;
            // Measures from the row's start through the next row's first word, blanks between
            // included. If that fitted, the row was broken too early.
            EXPECT_GT(l.advance(rows[i].start, word_end), width) << i;
        }
    }
}

TEST_F(VgTextTest, RowsEndAtNewlinesAndWordsWiderThanTheRowBreakInside)
{
    // CR LF counts as one break and a lone CR as one too. A newline at the end opens no further
    // row, and blanks alone give none. At width 0 each row still takes one character, so breaking
    // moves on.
    const struct {
        const char* text;
        float width;
        std::vector<std::string> rows;
    } cases[] = {
        {"one\n\ntwo", 500, {"one", "", "two"}},
        {"one\r\ntwo\rthree", 500, {"one", "two", "three"}},
        {"  lead  \n  \n  on", 500, {"lead  ", "", "on"}},
        {"a b", 0, {"a", "b"}},
        {"ab", 0, {"a", "b"}},
        {"end\n", 500, {"end"}},
        {"   ", 500, {}},
        {"", 500, {}},
    };
    VgTextLayout l = layout(18);
    for (const auto& c : cases) {
        std::vector<NVGtextRow> rows(10);
        rows.resize(size_t(l.break_lines(c.text, end_of(c.text), c.width, rows.data(), 10)));
        // The trimming below turns "lead  " into "lead". For an empty row find_last_not_of answers
        // npos, and npos + 1 wraps to 0, so it stays empty.
        std::vector<std::string> expected = c.rows;
        // Blanks closing a row before a newline are not part of it.
        for (auto& row : expected)
            row = row.substr(0, row.find_last_not_of(' ') + 1);
        EXPECT_EQ(expected, row_texts(rows)) << c.text;
    }

    // A word wider than the row: pieces of it, each fitting, that rejoin into the word.
    const char* word = "Wolframalphabetically";
    // The word has 21 letters, so 40 rows are enough even at one letter a row.
    std::vector<NVGtextRow> rows(40);
    rows.resize(size_t(l.break_lines(word, end_of(word), 50, rows.data(), 40)));
    ASSERT_GT(rows.size(), 2u);
    std::string joined;
    for (const auto& row : rows) {
        EXPECT_LE(row.width, 50.0f);
        // A break inside a word skips nothing, so the next row begins exactly where this one ends.
        EXPECT_EQ(row.end, row.next);
        joined += std::string(row.start, row.end);
    }
    EXPECT_EQ(word, joined);
}

TEST_F(VgTextTest, BreakingAFewRowsAtATimeFromTheLastRowsNextGivesTheSameRows)
{
    VgTextLayout l = layout(18);
    const char* end = end_of(PARAGRAPH);
    std::vector<NVGtextRow> all(100);
    all.resize(size_t(l.break_lines(PARAGRAPH, end, 120, all.data(), 100)));
    std::vector<NVGtextRow> in_threes;
    const char* s = PARAGRAPH;
    NVGtextRow rows[3];
    int n;
    // Zero rows is the signal that the text is used up.
    while ((n = l.break_lines(s, end, 120, rows, 3)) > 0) {
        // A batch of fewer than three is allowed only when it completes the text.
        EXPECT_TRUE(n == 3 || in_threes.size() + size_t(n) == all.size());
        in_threes.insert(in_threes.end(), rows, rows + n);
        // Goes on from next, not end: end lies before the blanks or the newline that closed the
        // row, and these must not be read again.
        s = rows[n - 1].next;
    }
    EXPECT_EQ(row_texts(all), row_texts(in_threes));
}

// ---- glyph positions and bounds ----

TEST_F(VgTextTest, GlyphPositionsStepByTheAdvancesAndPointAtEachCodePoint)
{
    const char* s = "T\xC3\xA9o!";  // "Téo!": the é takes two bytes
    // The byte where each code point starts, and the end of the text: the second takes bytes 1 and
    // 2, so the third starts at 3.
    const int offsets[5] = {0, 1, 3, 4, 5};
    for (int align : {NVG_ALIGN_LEFT, NVG_ALIGN_CENTER, NVG_ALIGN_RIGHT}) {
        VgTextLayout l = layout(20, align | NVG_ALIGN_TOP);
        NVGglyphPosition positions[8];
        ASSERT_EQ(4, l.glyph_positions(10, 5, s, end_of(s), positions, 8));
        // Where the first glyph's pen stands after alignment; for centred text that is 10 less
        // half the advance.
        const float start = l.aligned_x(10, l.advance(s, end_of(s)));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s + offsets[i], positions[i].str);
            // A glyph starts where the text up to its end ends, less its own advance.
            const float own = l.advance(s + offsets[i], s + offsets[i + 1]);
            EXPECT_NEAR(start + l.advance(s, s + offsets[i + 1]) - own, positions[i].x, 1e-3f);
            EXPECT_LE(positions[i].minx, positions[i].x + 0.5f);
            EXPECT_GE(positions[i].maxx, positions[i].x + own - 1e-3f);
        }
        // Drawn text ends where the last glyph's advance does.
        style.text_align = align | NVG_ALIGN_TOP;
        EXPECT_NEAR(positions[3].x + l.advance(s + 4, s + 5),
                    draw(10, 5, s), 1e-3f);
        // With room for two, the call stops at two and answers the number written, not the number
        // of glyphs in the text.
        EXPECT_EQ(2, l.glyph_positions(10, 5, s, end_of(s), positions, 2));
    }
}

TEST_F(VgTextTest, CentreAndMiddleAlignmentCentreTheBoundsOnThePoint)
{
    const char* s = "Hxy";
    VgTextLayout left = layout(24, NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE);
    float b[4];
    const float advance = left.bounds(30, 40, s, end_of(s), b);
    float asc, desc;
    left.metrics(&asc, &desc, nullptr);
    // The sides may follow the ink, which need not begin or end exactly at the pen, hence the
    // wider tolerance.
    EXPECT_NEAR(30, b[0], 1.5f);
    EXPECT_NEAR(30 + advance, b[2], 1.5f);
    // The line box, grown to the ink (the y's tail reaches past the descender).
    EXPECT_NEAR(40 - asc, b[1], 1e-3f);
    // The descent is negative and y grows downwards, so 40 - desc lies below the baseline.
    EXPECT_GE(b[3], 40 - desc);
    EXPECT_NEAR(40 - desc, b[3], 1.0f);

    // At size 24, asc - desc is 24. With an advance of 40, right and top put the centre at (10,
    // 52), left and bottom at (50, 28).
    const struct {
        int align;
        float centre_x, centre_y;  // of the bounds, from (30, 40) and the left/baseline box
    } cases[] = {
        {NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE, 30, 40},
        {NVG_ALIGN_RIGHT | NVG_ALIGN_TOP, 30 - advance / 2, 40 + (asc - desc) / 2},
        {NVG_ALIGN_LEFT | NVG_ALIGN_BOTTOM, 30 + advance / 2, 40 - (asc - desc) / 2},
    };
    for (const auto& c : cases) {
        VgTextLayout l = layout(24, c.align);
        float box[4];
        // Alignment moves the box but must not change the advance.
        EXPECT_NEAR(advance, l.bounds(30, 40, s, end_of(s), box), 1e-3f);
        EXPECT_NEAR(c.centre_x, (box[0] + box[2]) / 2, 1.0f) << c.align;
        EXPECT_NEAR(c.centre_y, (box[1] + box[3]) / 2, 1.0f) << c.align;
    }
}

}  // namespace vg_text_test
