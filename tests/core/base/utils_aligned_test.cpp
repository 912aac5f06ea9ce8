// Aligned arrays: where the data lands in its raw block, the initial values, and freeing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "core/base/utils.h"
#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"

namespace utils_aligned_test {

namespace {

using namespace vyk;

// The address must be a multiple of the alignment and lie less than one alignment past the start
// of the block. For example, a block at 1000 with alignment 16 puts the data at 1008, an offset of
// 8. A failed ASSERT leaves only this helper, so the calling test still runs on.
template <typename T>
void expect_inside_and_aligned(const T* aligned, int alignment, const unsigned char* raw)
{
    ASSERT_NE(aligned, nullptr);
    ASSERT_NE(raw, nullptr);
    auto address = reinterpret_cast<uintptr_t>(aligned);
    auto block = reinterpret_cast<uintptr_t>(raw);
    EXPECT_EQ(address % static_cast<uintptr_t>(alignment), 0u);
    EXPECT_GE(address, block);
    EXPECT_LT(address - block, static_cast<uintptr_t>(alignment));
}

// All are powers of two; 1 accepts any address, so the data then has to start exactly at the
// block.
const int ALIGNMENTS[] = {1, 2, 4, 16, 64, 256, 4096};

TEST(AlignedArraysTest, Vec4ArraysAreAlignedInsideTheirBlockAndDefaulted)
{
    for (int alignment : ALIGNMENTS) {
        SCOPED_TRACE(alignment);
        unsigned char* raw = nullptr;
        vec4* v = AlignedNew_vec4(3, alignment, &raw);
        expect_inside_and_aligned(v, alignment, raw);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v[i].x, 0.0f);
            EXPECT_EQ(v[i].y, 0.0f);
            EXPECT_EQ(v[i].z, 0.0f);
            EXPECT_EQ(v[i].w, 1.0f);
        }
        // The raw pointer is what owns the memory, as the aligned one may point past its start.
        // Both are passed by address so that the call can null them.
        AlignedDelete_vec4(&v, 3, &raw);
        EXPECT_EQ(v, nullptr);
        EXPECT_EQ(raw, nullptr);
    }
}

TEST(AlignedArraysTest, WordsAndSmallVectorsStartAtZero)
{
    // Three arrays are alive at once, and each needs a raw pointer of its own to be freed by.
    unsigned char* raw_u32 = nullptr;
    unsigned char* raw_vec2 = nullptr;
    unsigned char* raw_vec3 = nullptr;
    uint32_t* words = AlignedNew_u32(100, 32, &raw_u32);
    vec2* v2 = AlignedNew_vec2(50, 16, &raw_vec2);
    vec3* v3 = AlignedNew_vec3(50, 16, &raw_vec3);
    expect_inside_and_aligned(words, 32, raw_u32);
    expect_inside_and_aligned(v2, 16, raw_vec2);
    expect_inside_and_aligned(v3, 16, raw_vec3);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(words[i], 0u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(v2[i].x + v2[i].y, 0.0f);
        EXPECT_EQ(v3[i].x + v3[i].y + v3[i].z, 0.0f);
    }
    AlignedDelete_u32(&words, 100, &raw_u32);
    AlignedDelete_vec2(&v2, 50, &raw_vec2);
    AlignedDelete_vec3(&v3, 50, &raw_vec3);
    EXPECT_EQ(words, nullptr);
    EXPECT_EQ(raw_u32, nullptr);
    EXPECT_EQ(v2, nullptr);
    EXPECT_EQ(raw_vec2, nullptr);
    EXPECT_EQ(v3, nullptr);
    EXPECT_EQ(raw_vec3, nullptr);
}

TEST(AlignedArraysTest, BadAlignmentOrOverflowingCountGivesNull)
{
    // Besides zero and a negative value, 3 and 24 are refused because they are not powers of two,
    // although 24 is a multiple of 8.
    const int bad_alignments[] = {0, -16, 3, 24};
    for (int alignment : bad_alignments) {
        // The pointer starts with its own address, merely as a value that is not null, so the
        // check below proves that the failing call cleared it.
        unsigned char* raw = reinterpret_cast<unsigned char*>(&raw);
        EXPECT_EQ(AlignedNew_vec4(4, alignment, &raw), nullptr) << alignment;
        EXPECT_EQ(raw, nullptr) << alignment;
    }
    unsigned char* raw = nullptr;
    // A vec4 holds four floats, 16 bytes, so an eighth of the largest unsigned long asks for about
    // twice that maximum in bytes. The size must be refused, not wrapped round to a smaller one.
    const unsigned long huge = std::numeric_limits<unsigned long>::max() / 8;
    EXPECT_EQ(AlignedNew_vec4(huge, 16, &raw), nullptr);
    EXPECT_EQ(raw, nullptr);
}

TEST(AlignedArraysTest, DeleteWithoutRawBlockOnlyClearsTheAlignedPointer)
{
    unsigned char* raw = nullptr;
    vec4* v = AlignedNew_vec4(2, 16, &raw);
    vec4* alias = v;
    // Without a raw block nothing can be freed, so only alias becomes null. The array stays alive,
    // which is why v[1] can still be read, and the second delete with the real raw pointer
    // releases it.
    AlignedDelete_vec4(&alias, 2, nullptr);
    EXPECT_EQ(alias, nullptr);
    EXPECT_EQ(v[1].w, 1.0f);
    AlignedDelete_vec4(&v, 2, &raw);
    EXPECT_EQ(raw, nullptr);
}

}  // namespace

}  // namespace utils_aligned_test
