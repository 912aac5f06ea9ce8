// Vertex attribute arrays: allocation by dimension and alignment, initial values, copying,
// names, and element access inside and past the end.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "core/gpu/vertex_attrib_array.h"

namespace {

using vyk::vec4;
using vyk::VertexAttribArray;

// Compares with exact float equality, which is enough here because the values passed are small
// integers that a float holds without rounding. One expectation per component makes a failure name
// the component that differs.
void expect_vec4(const vec4& v, float x, float y, float z, float w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

// Describes an array without storage: a null pointer together with zero for the count, the
// dimension, the element size and the byte size. Name, location and divisor are left out on
// purpose of use after free_data, because those survive a release.
void expect_empty(const VertexAttribArray& a)
{
    EXPECT_EQ(a.get_data_ptr(), nullptr);
    EXPECT_EQ(a.get_num_elements(), 0u);
    EXPECT_EQ(a.get_element_dim(), 0u);
    EXPECT_EQ(a.get_element_size(), 0u);
    EXPECT_EQ(a.get_size(), 0u);
}

TEST(VertexAttribArrayTest, NewArrayIsEmptyUnnamedAndUnbound)
{
    VertexAttribArray a;
    expect_empty(a);
    EXPECT_STREQ(a.get_name(), "");
    EXPECT_EQ(a.get_location(), -1);
    EXPECT_EQ(a.get_attrib_location(), -1);
    EXPECT_EQ(a.get_divisor(), 0);
    EXPECT_FALSE(a.is_update_needed());
    // Index 0 is already past the end of an empty array, so the read must give the default point
    // (0, 0, 0, 1) without touching the null data pointer.
    expect_vec4(a.get_element_vec4(0), 0, 0, 0, 1);
    EXPECT_TRUE(a.update_needed(true));
    EXPECT_TRUE(a.is_update_needed());
}

// ---- Allocation ----

TEST(VertexAttribArrayTest, AllocationByDimensionGivesSizesAndInitialValues)
{
    struct Case {
        int dimension;
        int alignment;
        bool ok;
    };
    // Dimensions 1 to 4 are the valid range. The values just outside it, 0 or -1 and 5, are tried
    // both without an alignment and with 16, so that neither way of allocating accepts them.
    const Case cases[] = {
        {0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}, {5, 0, false},
        {-1, 16, false}, {1, 16, true}, {2, 16, true}, {3, 16, true}, {4, 16, true},
        {5, 16, false},
    };
    const unsigned long count = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dimension " << c.dimension << " alignment "
                                        << c.alignment);
        VertexAttribArray a;
        // An assertion rather than an expectation, because the code below reads through the data
        // pointer and would crash if an allocation that should work had failed.
        ASSERT_EQ(a.alloc_data_v2(c.dimension, count, c.alignment), c.ok);
        if (!c.ok) {
            expect_empty(a);
            continue;
        }
        ASSERT_NE(a.get_data_ptr(), nullptr);
        const uint32_t dim = static_cast<uint32_t>(c.dimension);
        EXPECT_EQ(a.get_element_dim(), dim);
        EXPECT_EQ(a.get_element_size(), 4 * dim);
        EXPECT_EQ(a.get_num_elements(), count);
        // For dimension 3 this is 4 * 3 * 10 = 120 bytes, so the size counts the floats of the
        // elements and no padding added for the alignment.
        EXPECT_EQ(a.get_size(), 4 * dim * count);
        EXPECT_FALSE(a.is_update_needed());
        // Every stored float: four-float elements are points, the others all zero.
        const float* f = a.get_data_f32_ptr();
        // The storage is walked as one flat run of floats. With dimension 4 the indices 3, 7, 11
        // and so on are the w components and hold 1. With dimension 3 the 30 floats are zero, and
        // the w of 1 seen through get_element_vec4 is supplied by the read.
        for (unsigned long i = 0; i < count * dim; ++i)
            EXPECT_EQ(f[i], (dim == 4 && i % 4 == 3) ? 1.0f : 0.0f) << "float " << i;
        for (unsigned long k = 0; k < count; ++k)
            expect_vec4(a.get_element_vec4(k), 0, 0, 0, 1);
        a.free_data();
        expect_empty(a);
    }
}

// Counts whose bytes fit a size_t but not the signed size an array may span (3 x 2^62 bytes),
// and counts whose bytes fit nothing: refused without a throw, the array kept as it was.
TEST(VertexAttribArrayTest, ACountPastAnyArrayIsRefusedAndKeepsTheArrayAsItWas)
{
    for (int dimension = 1; dimension <= 4; ++dimension) {
        // Dividing by the dimension keeps the byte count the same in the four rounds. With
        // dimension 3 it gives 2^60 elements of 12 bytes, with dimension 1 it gives 3 * 2^60
        // elements of 4 bytes, and both make 3 * 2^62 bytes. The other count, 2^62 elements of at
        // least 4 bytes, reaches 2^64 or a multiple of it, so an unchecked 64-bit product would
        // wrap to 0 and look like a tiny request.
        const unsigned long past_signed = (3ul << 60) / static_cast<unsigned long>(dimension);
        for (unsigned long count : {past_signed, 1ul << 62}) {
            SCOPED_TRACE(testing::Message() << "dimension " << dimension << ", " << count << " elements");
            VertexAttribArray a;
            ASSERT_TRUE(a.alloc_data_v2(4, 5, 0));
            a.set_element_vec4(4, vec4(1, 2, 3, 4));
            // Starts as true so that a call which throws, and therefore assigns nothing, also
            // fails the EXPECT_FALSE below.
            bool allocated = true;
            EXPECT_NO_THROW(allocated = a.alloc_data_v2(dimension, count, 0));
            EXPECT_FALSE(allocated);
            EXPECT_EQ(a.get_num_elements(), 5u);
            EXPECT_EQ(a.get_element_dim(), 4u);
            expect_vec4(a.get_element_vec4(4), 1, 2, 3, 4);
            a.free_data();
        }
    }
}

// alloc_data takes no dimension: 3 elements of four floats make 3 * 16 = 48 bytes.
TEST(VertexAttribArrayTest, AllocDataIsFourFloatsPerElement)
{
    VertexAttribArray a;
    ASSERT_TRUE(a.alloc_data(3, 0));
    EXPECT_EQ(a.get_element_dim(), 4u);
    EXPECT_EQ(a.get_size(), 48u);
    a.free_data();
}

// A count of zero means the count already recorded. A new array has none, so both calls fail.
// After 6 elements have been allocated, the same request succeeds and makes 6 fresh ones.
TEST(VertexAttribArrayTest, ZeroCountReallocatesTheRecordedCountAsFourFloats)
{
    VertexAttribArray a;
    EXPECT_FALSE(a.alloc_data_v2(3, 0, 0));
    EXPECT_FALSE(a.alloc_data_default());
    expect_empty(a);

    ASSERT_TRUE(a.alloc_data_v2(3, 6, 0));
    a.set_element_vec4(2, vec4(1, 2, 3, 4));
    // The dimension 2 asked for here is not used, as the array comes back with four floats per
    // element. The contents are not carried over either, so element 2 reads as the default point
    // again.
    ASSERT_TRUE(a.alloc_data_v2(2, 0, 0));
    EXPECT_EQ(a.get_element_dim(), 4u);
    EXPECT_EQ(a.get_num_elements(), 6u);
    expect_vec4(a.get_element_vec4(2), 0, 0, 0, 1);
    a.free_data();
}

TEST(VertexAttribArrayTest, AlignedStorageStartsOnTheBoundary)
{
    for (int alignment : {16, 64, 256, 4096}) {
        for (int dimension : {2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "dimension " << dimension << " alignment "
                                            << alignment);
            VertexAttribArray a;
            ASSERT_TRUE(a.alloc_data_v2(dimension, 7, alignment));
            // The address must leave no remainder when divided by the alignment. Boundaries up to
            // 4096 are tried because an ordinary heap block can meet a small one such as 16 by
            // chance.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(a.get_data_ptr()) % uintptr_t(alignment), 0u);
            // Writing the last element reaches the end of the aligned block.
            a.set_element_vec4(6, vec4(5, 6, 7, 8));
            EXPECT_EQ(a.get_element_vec4(6).x, 5.0f);
            a.free_data();
            expect_empty(a);
        }
    }
}

TEST(VertexAttribArrayTest, StorageThatCannotBeMadeFailsAndKeepsTheOldArray)
{
    struct Case {
        int dimension;
        unsigned long count;
        int alignment;
    };
    // In the row with ULONG_MAX / 4, four bytes per element would still fit, and only the factor 3
    // for the dimension takes the product past the range. The overflow check therefore has to
    // cover count, dimension and float size together.
    const Case cases[] = {
        {5, 4, 0},            // no such dimension
        {0, 4, 16},           // no such dimension
        {3, 4, 12},           // not a power of two
        {4, 4, 3},            // not a power of two
        {1, ULONG_MAX, 0},    // bytes do not fit
        {2, ULONG_MAX, 0},
        {3, ULONG_MAX / 4, 0},
        {4, ULONG_MAX, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dimension " << c.dimension << " count " << c.count
                                        << " alignment " << c.alignment);
        VertexAttribArray a;
        ASSERT_TRUE(a.alloc_data_v2(2, 5, 0));
        a.set_element_vec4(4, vec4(1, 2, 3, 4));
        // The address is kept to show that a refused request leaves the same block in place,
        // rather than a new block with equal contents.
        void* before = a.get_data_ptr();

        EXPECT_FALSE(a.alloc_data_v2(c.dimension, c.count, c.alignment));
        EXPECT_EQ(a.get_data_ptr(), before);
        EXPECT_EQ(a.get_element_dim(), 2u);
        EXPECT_EQ(a.get_num_elements(), 5u);
        // With two stored floats the written 3 and 4 are dropped, so z reads as 0 and w as 1.
        expect_vec4(a.get_element_vec4(4), 1, 2, 0, 1);
        // A zero count now re-allocates the old count, not the refused one.
        ASSERT_TRUE(a.alloc_data_v2(2, 0, 0));
        EXPECT_EQ(a.get_num_elements(), 5u);
        a.free_data();
    }
}

TEST(VertexAttribArrayTest, ReleasingKeepsNameLocationAndDivisor)
{
    VertexAttribArray a;
    a.set_name_and_loc("qoz3d_Normal", 2);
    a.set_divisor(1);
    ASSERT_TRUE(a.alloc_data_v2(3, 4, 16));
    // Allocating over an array releases the old one (the leak checker would see it otherwise).
    ASSERT_TRUE(a.alloc_data_v2(1, 8, 16));
    a.free_data();
    expect_empty(a);
    // A second release of an array that is already empty must do no harm, and the name, location
    // and divisor below are checked after both.
    a.free_data();
    EXPECT_STREQ(a.get_name(), "qoz3d_Normal");
    EXPECT_EQ(a.get_location(), 2);
    EXPECT_EQ(a.get_divisor(), 1);
}

// There is no free_data call and no expectation after the allocation: the destructor has to
// release the block itself, for plain storage and for aligned storage. A mistake shows up as a
// crash or in a leak checker.
TEST(VertexAttribArrayTest, DestroyingAnArrayReleasesItsData)
{
    for (int alignment : {0, 32}) {
        for (int dimension = 1; dimension <= 4; ++dimension) {
            VertexAttribArray a;
            ASSERT_TRUE(a.alloc_data_v2(dimension, 9, alignment));
        }
    }
}

// ---- Copying ----

TEST(VertexAttribArrayTest, CopyTakesBytesLocationDivisorAndName)
{
    VertexAttribArray src;
    ASSERT_TRUE(src.alloc_data_v2(3, 4, 0));
    src.set_element_vec4(3, vec4(7, 8, 9, 0));
    src.set_name_and_loc("instance_offset", 5);
    src.set_divisor(1);

    VertexAttribArray dst;
    dst.set_name("old");
    // The destination has the same dimension and count as the source, so both hold 48 bytes. The
    // alignment differs, which shows that a copy depends on the byte size and not on how the block
    // was allocated.
    ASSERT_TRUE(dst.alloc_data_v2(3, 4, 16));
    ASSERT_TRUE(dst.copy(&src));
    expect_vec4(dst.get_element_vec4(3), 7, 8, 9, 1);
    EXPECT_EQ(dst.get_location(), 5);
    EXPECT_EQ(dst.get_divisor(), 1);
    EXPECT_STREQ(dst.get_name(), "instance_offset");
    EXPECT_TRUE(dst.is_update_needed());

    // An unnamed source leaves the name as it was.
    VertexAttribArray unnamed;
    ASSERT_TRUE(unnamed.alloc_data_v2(3, 4, 0));
    ASSERT_TRUE(dst.copy(&unnamed));
    EXPECT_STREQ(dst.get_name(), "instance_offset");
    // The location is taken over even though the name is not: the unnamed source still has its
    // initial -1, and this replaces the 5 copied earlier.
    EXPECT_EQ(dst.get_location(), -1);
}

TEST(VertexAttribArrayTest, CopyRefusesWithoutChangingAnything)
{
    struct Case {
        const char* what;
        int dst_dimension;  // 0: no data
        int src_dimension;  // 0: no data, -1: null source, -2: the array itself
    };
    // With 10 elements, dimension 4 makes 160 bytes and dimension 3 makes 120. Both directions are
    // refused, so the sizes must be equal, and a source larger than the destination is not cut to
    // fit.
    const Case cases[] = {
        {"null source", 4, -1},
        {"itself", 4, -2},
        {"empty destination", 0, 4},
        {"empty source", 4, 0},
        {"160 bytes from 120", 4, 3},
        {"120 bytes from 160", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VertexAttribArray dst;
        dst.set_name_and_loc("dst", 1);
        if (c.dst_dimension > 0) {
            ASSERT_TRUE(dst.alloc_data_v2(c.dst_dimension, 10, 0));
            dst.set_element_vec4(0, vec4(1, 1, 1, 1));
            // Writing the element raised the update flag. It is cleared here so that the later
            // check proves the refused copy did not raise it.
            dst.update_needed(false);
        }
        VertexAttribArray src;
        src.set_name_and_loc("src", 2);
        src.set_divisor(1);
        if (c.src_dimension > 0) {
            ASSERT_TRUE(src.alloc_data_v2(c.src_dimension, 10, 0));
        }
        // The codes -1 and -2 choose a null pointer and the destination itself. Any other value
        // passes src, whose name, location and divisor differ from those of dst, so a partial copy
        // would be noticed.
        const VertexAttribArray* from =
            c.src_dimension == -1 ? nullptr : c.src_dimension == -2 ? &dst : &src;

        EXPECT_FALSE(dst.copy(from));
        EXPECT_STREQ(dst.get_name(), "dst");
        EXPECT_EQ(dst.get_location(), 1);
        EXPECT_EQ(dst.get_divisor(), 0);
        EXPECT_FALSE(dst.is_update_needed());
        if (c.dst_dimension > 0) {
            EXPECT_EQ(dst.get_element_vec4(0).x, 1.0f);
        }
    }
}

// ---- Names ----

TEST(VertexAttribArrayTest, NamesAreReplacedOnlyByTextAndCutAt63Characters)
{
    // The table below keeps bare pointers into these two strings, so they have to outlive it. One
    // is well over the limit and the other sits exactly on it and must be kept whole.
    const std::string long_name(100, 'n');
    const std::string name_63(63, 'm');
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "qoz3d_TexCoord0"},
        {"", "qoz3d_TexCoord0"},
        {"uv", "uv"},
        {long_name.c_str(), std::string(63, 'n')},
        {name_63.c_str(), name_63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        VertexAttribArray a;
        a.set_name("qoz3d_TexCoord0");
        // The second call decides the result: null and empty text leave the first name standing,
        // while real text replaces it.
        a.set_name(c.name);
        EXPECT_EQ(std::string(a.get_name()), c.expected);
    }
}

TEST(VertexAttribArrayTest, SetNameAndLocationSetsTheLocationEvenForAnEmptyName)
{
    VertexAttribArray a;
    a.set_name_and_loc("qoz3d_Color", 3);
    // The two halves of the call are independent: the empty name is ignored as in set_name, yet
    // the location still changes from 3 to 7.
    a.set_name_and_loc("", 7);
    EXPECT_STREQ(a.get_name(), "qoz3d_Color");
    EXPECT_EQ(a.get_location(), 7);
}

// ---- Elements ----

TEST(VertexAttribArrayTest, ElementsStoreAsManyComponentsAsTheyHave)
{
    struct Case {
        int dimension;
        vec4 read_back;
    };
    const Case cases[] = {
        {1, vec4(1, 0, 0, 1)},
        {2, vec4(1, 2, 0, 1)},
        {3, vec4(1, 2, 3, 1)},
        {4, vec4(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimension);
        VertexAttribArray a;
        ASSERT_TRUE(a.alloc_data_v2(c.dimension, 3, 0));
        // Writes the middle one of three elements, so that a write that is too wide or misplaced
        // would show in the element before it or the one after it.
        a.set_element_vec4(1, vec4(1, 2, 3, 4));
        EXPECT_TRUE(a.is_update_needed());
        const vec4& e = c.read_back;
        expect_vec4(a.get_element_vec4(1), e.x, e.y, e.z, e.w);
        // The stored floats of the neighbours are untouched.
        const float* f = a.get_data_f32_ptr();
        const int dim = c.dimension;
        for (int i = 0; i < dim; ++i) {
            EXPECT_EQ(f[i], dim == 4 && i == 3 ? 1.0f : 0.0f);
            // Element 2 begins at float 2 * dim. With dimension 3 that is floats 6 to 8, while the
            // write covered floats 3 to 5.
            EXPECT_EQ(f[2 * dim + i], dim == 4 && i == 3 ? 1.0f : 0.0f);
        }
        a.free_data();
    }
}

TEST(VertexAttribArrayTest, ElementsPastTheEndReadAsPointAndIgnoreWrites)
{
    for (int dimension = 1; dimension <= 4; ++dimension) {
        SCOPED_TRACE(dimension);
        VertexAttribArray a;
        ASSERT_TRUE(a.alloc_data_v2(dimension, 3, 0));
        // Index 3 is the first one past the end. ULONG_MAX catches a bounds check that adds to or
        // multiplies the index before comparing, since the result would wrap round to a small
        // offset.
        for (unsigned long index : {3ul, 4ul, ULONG_MAX}) {
            a.set_element_vec4(index, vec4(9, 9, 9, 9));
            expect_vec4(a.get_element_vec4(index), 0, 0, 0, 1);
        }
        // A write that is ignored must not raise the update flag either, because no stored float
        // has changed.
        EXPECT_FALSE(a.is_update_needed());
        for (unsigned long k = 0; k < 3; ++k)
            expect_vec4(a.get_element_vec4(k), 0, 0, 0, 1);
        a.free_data();
    }
}

}  // namespace
