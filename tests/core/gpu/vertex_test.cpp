// The vertex records: field order, byte layout and initial values, and their aligned blocks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/gpu/vertex.h"

namespace {

TEST(VertexTest, FourVectorsInOrderEachStartingAtPointW)
{
    // Checked while compiling, so a reordered or resized field stops the build before a test runs.
    static_assert(offsetof(vyk::Vertex, position) == 0, "position first");
    static_assert(offsetof(vyk::Vertex, uv0) == 16, "texture coordinate second");
    static_assert(offsetof(vyk::Vertex, normal) == 32, "normal at byte 32");
    static_assert(offsetof(vyk::Vertex, color) == 48, "colour at byte 48");

    // Declared without braces, so the zeros and the w of 1 must come from the record's own
    // construction.
    vyk::Vertex v;
    for (const vyk::vec4* field : {&v.position, &v.uv0, &v.normal, &v.color}) {
        EXPECT_EQ(field->x, 0.0f);
        EXPECT_EQ(field->y, 0.0f);
        EXPECT_EQ(field->z, 0.0f);
        EXPECT_EQ(field->w, 1.0f);
    }
}

}  // namespace

namespace vertex_test {

using namespace vyk;

template <typename T>
void expect_inside_and_aligned(const T* aligned, int alignment, const unsigned char* raw)
{
    ASSERT_NE(aligned, nullptr);
    ASSERT_NE(raw, nullptr);
    auto address = reinterpret_cast<uintptr_t>(aligned);
    auto block = reinterpret_cast<uintptr_t>(raw);
    EXPECT_EQ(address % static_cast<uintptr_t>(alignment), 0u);
    EXPECT_GE(address, block);
    // The aligned pointer may skip at most alignment - 1 bytes of the block. With alignment 16 and
    // a block whose address ends in hex 8, it lies 8 bytes in; with alignment 1 it must equal raw.
    EXPECT_LT(address - block, static_cast<uintptr_t>(alignment));
}

const int ALIGNMENTS[] = {1, 2, 4, 16, 64, 256, 4096};

// The records are left unset; writing every byte of every record shows the block is big
// enough (the address sanitizer build reports any overrun).
TEST(VertexTest, AlignedBlocksHoldTheirRecordsWhole)
{
    const unsigned long count = 7;
    for (int alignment : ALIGNMENTS) {
        SCOPED_TRACE(alignment);
        unsigned char* raw[4] = {};
        Vertex* a = AlignedNew_Vertex(count, alignment, &raw[0]);
        Vertex_64* b = AlignedNew_Vertex_64(count, alignment, &raw[1]);
        Vertex_32* c = AlignedNew_Vertex_32(count, alignment, &raw[2]);
        Vertex_PhysXCloth* d = AlignedNew_Vertex_PhysXCloth(count, alignment, &raw[3]);
        expect_inside_and_aligned(a, alignment, raw[0]);
        expect_inside_and_aligned(b, alignment, raw[1]);
        expect_inside_and_aligned(c, alignment, raw[2]);
        expect_inside_and_aligned(d, alignment, raw[3]);
        // The sizes are spelled out: seven records of 64 bytes are 448 bytes, seven of 32 are 224.
        memset(static_cast<void*>(a), 1, count * 64);
        memset(static_cast<void*>(b), 2, count * 64);
        memset(static_cast<void*>(c), 3, count * 32);
        memset(static_cast<void*>(d), 4, count * 64);
        // Both pointers go in by address because the delete clears them: the record pointer and
        // the raw block must be null afterwards.
        AlignedDelete_Vertex(&a, count, &raw[0]);
        AlignedDelete_Vertex_64(&b, count, &raw[1]);
        AlignedDelete_Vertex_32(&c, count, &raw[2]);
        AlignedDelete_Vertex_PhysXCloth(&d, count, &raw[3]);
        EXPECT_TRUE(a == nullptr && b == nullptr && c == nullptr && d == nullptr);
        for (unsigned char* r : raw)
            EXPECT_EQ(r, nullptr);
    }
}

TEST(VertexTest, AlignedBlockOfAnOverflowingCountIsNull)
{
    // Starts as a non-null value, its own address, so that a null afterwards proves the failing
    // call wrote it.
    unsigned char* raw = reinterpret_cast<unsigned char*>(&raw);
    // An eighth of the range times 64 bytes a record is about eight times what unsigned long can
    // hold, so an unchecked multiplication would wrap.
    const unsigned long huge = std::numeric_limits<unsigned long>::max() / 8;
    EXPECT_EQ(AlignedNew_Vertex(huge, 16, &raw), nullptr);
    EXPECT_EQ(raw, nullptr);
}

}  // namespace vertex_test
