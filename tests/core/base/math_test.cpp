// Scalar helpers: random numbers, interpolation, alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/base/math.h"

namespace {

using vyk::Math;

// The mask is the alignment minus one. Size 17 with mask 15 goes up to 32, while 16 is already a
// multiple of 16 and stays; mask 0 means an alignment of 1, so the size comes back unchanged.
TEST(MathTest, AlignedSizeRoundsUpToTheAlignment)
{
    struct Case {
        uint32_t size, mask, want;
    };
    const Case cases[] = {
        {13, 15, 16}, {16, 15, 16}, {17, 15, 32}, {0, 15, 0}, {1, 0, 1}, {1, 3, 4}, {4097, 4095, 8192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::get_aligned_size(c.size, c.mask), c.want) << c.size << " / " << c.mask;
}

TEST(MathTest, LerpMiniAndSwap)
{
    EXPECT_FLOAT_EQ(Math::lerp(2, 6, 0), 2.0f);
    EXPECT_FLOAT_EQ(Math::lerp(2, 6, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Math::lerp(2, 6, 1.5f), 8.0f) << "not clamped";
    EXPECT_EQ(Math::mini(7, 3), 3u);
    // These neighbours round to the same value as a float or a double, so the smaller one is found
    // only by comparing whole 64-bit integers.
    EXPECT_EQ(Math::mini(UINT64_MAX, UINT64_MAX - 1), UINT64_MAX - 1);
    float a = 1, b = 2;
    vyk::_swap(a, b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(MathTest, RandomNumbersRepeatForTheSameSeedAndStayInRange)
{
    std::vector<float> first, second;
    Math::srnd(1234);
    for (int i = 0; i < 1000; ++i)
        first.push_back(Math::rnd(-3, 5));
    Math::srnd(1234);
    for (int i = 0; i < 1000; ++i)
        second.push_back(Math::rnd(-3, 5));
    EXPECT_EQ(first, second);

    // Both start outside the range of the draws, so the first draw replaces them.
    float lo = 100, hi = -100;
    for (float v : first) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    EXPECT_GE(lo, -3.0f);
    EXPECT_LE(hi, 5.0f);
    // The range is 8 wide; the strict bound also rules out draws that touch both ends exactly.
    EXPECT_LT(hi - lo, 8.0f);
    EXPECT_GT(hi - lo, 7.0f) << "a thousand draws cover most of the range";

    for (int i = 0; i < 1000; ++i) {
        const float v = Math::rnd(10);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 10.0f);
    }
}

}  // namespace
