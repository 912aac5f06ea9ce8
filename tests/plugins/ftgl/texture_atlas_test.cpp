// The atlas's shelf packer: rectangles never overlap, keep a one-texel gap to each other and to
// the edges, fill the atlas and are then refused; sizes no atlas can have are refused at once.
#include "plugins/ftgl/ftgl/texture_atlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace texture_atlas_test {

// A placed rectangle in texels, without the gap around it.
struct Rect {
    size_t x, y, width, height;
};

// Whether the two rectangles, each grown by the gap on its right and bottom, stay apart.
bool apart_with_gap(const Rect& a, const Rect& b)
{
    // With a at x 1 and 7 wide, b may start at x 9, since 1 + 7 + 1 = 9; at x 8 the two would
    // touch and fail. Being apart along one axis is enough.
    return a.x + a.width + 1 <= b.x || b.x + b.width + 1 <= a.x || a.y + a.height + 1 <= b.y ||
           b.y + b.height + 1 <= a.y;
}

// Checks the one-texel margin to all four edges, then compares each rectangle with the earlier
// ones only, which visits every pair once.
void expect_packed_apart(const texture_atlas_t& atlas, const std::vector<Rect>& placed)
{
    for (size_t i = 0; i < placed.size(); ++i) {
        const Rect& r = placed[i];
        EXPECT_GE(r.x, 1u);
        EXPECT_GE(r.y, 1u);
        EXPECT_LE(r.x + r.width + 1, atlas.width) << "rectangle " << i;
        EXPECT_LE(r.y + r.height + 1, atlas.height) << "rectangle " << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_TRUE(apart_with_gap(r, placed[j])) << "rectangles " << j << " and " << i;
    }
}

TEST(TextureAtlasTest, EqualRectanglesFillEveryShelfThenAreRefused)
{
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(64, 64, 1);
    ASSERT_NE(atlas, nullptr);
    std::vector<Rect> placed;
    Rect r{0, 0, 7, 9};
    // Width and height stay the same while x and y are rewritten, so the loop ends at the first
    // refusal and placed holds every position given out.
    while (texture_atlas_get_region(atlas, r.width, r.height, &r.x, &r.y))
        placed.push_back(r);
    // (64 - 1) / (7 + 1) = 7 across, (64 - 1) / (9 + 1) = 6 down.
    EXPECT_EQ(placed.size(), 42u);
    expect_packed_apart(*atlas, placed);
    EXPECT_FALSE(texture_atlas_get_region(atlas, 7, 9, &r.x, &r.y)) << "refused for good";
    texture_atlas_delete(atlas);
}

TEST(TextureAtlasTest, MixedRectanglesStayApartUntilTheAtlasRefusesThem)
{
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(96, 80, 3);
    ASSERT_NE(atlas, nullptr);
    std::vector<Rect> placed;
    size_t refused = 0;
    for (size_t i = 0; i < 400; ++i) {
        // Widths run from 3 to 15 and heights from 2 to 18. Their cycles of 13 and 17 steps share
        // no factor, so a pair of sizes recurs only after 221 steps; the first two are 3 by 2 and
        // 10 by 7.
        Rect r{0, 0, 3 + (i * 7) % 13, 2 + (i * 5) % 17};
        // A refusal does not end the loop, because a smaller rectangle may still fit after a
        // larger one was turned away.
        if (texture_atlas_get_region(atlas, r.width, r.height, &r.x, &r.y))
            placed.push_back(r);
        else
            ++refused;
    }
    // Both outcomes must occur, or the check for gaps would say nothing about a crowded atlas.
    EXPECT_GT(placed.size(), 40u);
    EXPECT_GT(refused, 0u);
    expect_packed_apart(*atlas, placed);
    texture_atlas_delete(atlas);
}

TEST(TextureAtlasTest, RectanglesLargerThanTheAtlasInsideItsEdgesAreRefused)
{
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(16, 16, 1);
    ASSERT_NE(atlas, nullptr);
    size_t x = 0, y = 0;
    // With a gap on both sides, 15 needs 17 texels of the 16, while 14 needs exactly 16.
    EXPECT_FALSE(texture_atlas_get_region(atlas, 15, 4, &x, &y));
    EXPECT_FALSE(texture_atlas_get_region(atlas, 4, 15, &x, &y));
    // Adding the gap to SIZE_MAX wraps to 0, so a check made on the plain sum would let this size
    // through.
    EXPECT_FALSE(texture_atlas_get_region(atlas, SIZE_MAX, SIZE_MAX, &x, &y));
    // Takes the whole inside of the atlas, so it also shows that the refused requests above used
    // up no room.
    EXPECT_TRUE(texture_atlas_get_region(atlas, 14, 14, &x, &y));
    EXPECT_EQ(x, 1u);
    EXPECT_EQ(y, 1u);
    texture_atlas_delete(atlas);
}

TEST(TextureAtlasTest, RegionsOutsideTheAtlasAreNotWritten)
{
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(8, 8, 3);
    ASSERT_NE(atlas, nullptr);
    // Non-zero bytes, so that any write shows up against the zeroed atlas.
    const std::vector<unsigned char> rows(8 * 8 * 3, 0xAB);
    // The first two reach one texel too far (6 + 3 and 7 + 2 are 9, the side is 8). In the third,
    // SIZE_MAX + 2 wraps to 1 and would look as if it were inside.
    EXPECT_FALSE(texture_atlas_set_region(atlas, 6, 0, 3, 1, rows.data(), 9));
    EXPECT_FALSE(texture_atlas_set_region(atlas, 0, 7, 1, 2, rows.data(), 3));
    EXPECT_FALSE(texture_atlas_set_region(atlas, SIZE_MAX, 0, 2, 1, rows.data(), 6));
    for (size_t i = 0; i < 8 * 8 * 3; ++i)
        ASSERT_EQ(atlas->data[i], 0) << "texel byte " << i;

    // Ends exactly at the right and bottom edges, which is allowed. Its six bytes are the last of
    // the atlas, 186 to 191; the checks look at the first and the last of them.
    ASSERT_TRUE(texture_atlas_set_region(atlas, 6, 7, 2, 1, rows.data(), 6));
    EXPECT_EQ(atlas->data[(7 * 8 + 6) * 3], 0xAB);
    EXPECT_EQ(atlas->data[8 * 8 * 3 - 1], 0xAB);
    texture_atlas_delete(atlas);
}

// An empty glyph's bitmap has rows of no width, or no rows, and often no buffer: nothing is
// copied and the call succeeds. Rows of some width without a buffer are refused.
TEST(TextureAtlasTest, EmptyRegionsCopyNothingEvenWithoutRows)
{
    texture_atlas_t* atlas = texture_atlas_new_cpu_only(8, 8, 1);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(texture_atlas_set_region(atlas, 0, 0, 0, 3, nullptr, 0));
    EXPECT_TRUE(texture_atlas_set_region(atlas, 2, 2, 4, 0, nullptr, 4));
    // An empty region may lie on the far corner, but not beyond it: x 9 in the next call is
    // refused although its width is 0.
    EXPECT_TRUE(texture_atlas_set_region(atlas, 8, 8, 0, 0, nullptr, 0));
    EXPECT_FALSE(texture_atlas_set_region(atlas, 9, 0, 0, 1, nullptr, 0)) << "outside";
    EXPECT_FALSE(texture_atlas_set_region(atlas, 0, 0, 2, 2, nullptr, 2));
    for (size_t i = 0; i < 8 * 8; ++i)
        ASSERT_EQ(atlas->data[i], 0) << "texel " << i;
    texture_atlas_delete(atlas);
}

struct SizeCase {
    const char* name;
    size_t width, height, depth;
    bool made;
};

// SIZE_MAX / 2 times 4 does not fit in size_t. The last row's product, 2 to the 40th, does fit a
// 64-bit size_t but asks for a tebibyte.
const SizeCase SIZE_CASES[] = {
    {"one texel", 1, 1, 1, true},
    {"RGB", 512, 512, 3, true},
    {"RGBA", 64, 32, 4, true},
    {"no width", 0, 512, 1, false},
    {"no height", 512, 0, 1, false},
    {"depth 2", 64, 64, 2, false},
    {"depth 0", 64, 64, 0, false},
    {"product wraps", SIZE_MAX / 2, 4, 1, false},
    {"side beyond memory", SIZE_MAX, 1, 1, false},
    {"beyond memory", size_t(1) << 20, size_t(1) << 20, 1, false},
};

TEST(TextureAtlasTest, SizesBeyondMemoryOrWithoutTexelsAreRefused)
{
    for (const SizeCase& c : SIZE_CASES) {
        texture_atlas_t* atlas = texture_atlas_new_cpu_only(c.width, c.height, c.depth);
        EXPECT_EQ(atlas != nullptr, c.made) << c.name;
        if (atlas) {
            EXPECT_EQ(atlas->width, c.width);
            EXPECT_EQ(atlas->depth, c.depth);
            EXPECT_EQ(atlas->id, 0u);
        }
        // Reached for refused sizes too, so deleting a null atlas has to be harmless.
        texture_atlas_delete(atlas);
    }
}

}  // namespace texture_atlas_test
