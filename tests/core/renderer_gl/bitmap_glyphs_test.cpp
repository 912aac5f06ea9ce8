// The renderer's own glyph table.
#include <gtest/gtest.h>

#include <string>

#include "core/renderer_gl/bitmap_glyphs.h"

namespace {

using vyk::BitmapGlyphs;

// Checks the bitmap glyph table character by character: codes 32 to 126 need a glyph with
// consistent metrics, a sample of other codes must have none, and ink below the baseline is
// allowed just for listed characters. Rows count up from the bottom, and both bounds given to this
// helper are included.
bool has_ink_in_rows(const BitmapGlyphs::Glyph& glyph, int first, int last)
{
    for (int row = first; row <= last; ++row)
        if (glyph.rows[row])
            return true;
    return false;
}

TEST(BitmapGlyphsTest, EveryPrintableCharacterHasAGlyphInsideItsWidth)
{
    for (unsigned c = 32; c <= 126; ++c) {
        const BitmapGlyphs::Glyph* glyph = BitmapGlyphs::find(static_cast<unsigned char>(c));
        ASSERT_NE(glyph, nullptr) << c;
        EXPECT_GE(glyph->width, 1) << c;
        EXPECT_LE(glyph->width, 8) << c;
        EXPECT_GT(glyph->advance, glyph->width) << "glyphs never touch: " << static_cast<char>(c);
        // The leftmost column is a row's high bit, so a width of 5 gives 0xFF >> 5 = 0x07, the
        // three low bits that must stay clear.
        const unsigned outside = 0xFFu >> glyph->width;
        for (int row = 0; row < BitmapGlyphs::HEIGHT; ++row)
            EXPECT_EQ(glyph->rows[row] & outside, 0u) << static_cast<char>(c) << " row " << row;
        EXPECT_EQ(has_ink_in_rows(*glyph, 0, BitmapGlyphs::HEIGHT - 1), c != ' ') << static_cast<char>(c);
    }
}

TEST(BitmapGlyphsTest, CharactersOutsideThePrintableRangeHaveNoGlyph)
{
    for (unsigned c : {0u, 10u, 31u, 127u, 128u, 233u, 255u})
        EXPECT_EQ(BitmapGlyphs::find(static_cast<unsigned char>(c)), nullptr) << c;
}

TEST(BitmapGlyphsTest, OnlyDescendersReachBelowTheBaseline)
{
    const std::string descending = "gjpqy,;()[]{}|_";
    // Rows 0 to DESCENT - 1 lie under the baseline, which is row DESCENT.
    const int below = BitmapGlyphs::DESCENT - 1;
    for (unsigned c = 32; c <= 126; ++c) {
        const BitmapGlyphs::Glyph* glyph = BitmapGlyphs::find(static_cast<unsigned char>(c));
        const bool expected = descending.find(static_cast<char>(c)) != std::string::npos;
        // Compared both ways: a listed character without ink down there fails too.
        EXPECT_EQ(has_ink_in_rows(*glyph, 0, below), expected) << static_cast<char>(c);
    }
    // Capitals stand on the baseline.
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_NE(BitmapGlyphs::find(static_cast<unsigned char>(c))->rows[BitmapGlyphs::DESCENT], 0) << c;
}

}  // namespace
