// Script integers to pixel formats, and GPU program stages to names.
#include <gtest/gtest.h>

#include "core/gpu/format_codes.h"

namespace format_codes_test {

namespace {

using namespace vyk;

// Codes 1 to 12 and 100 are accepted. The other rows lie next to these ranges, such as 0, 13, 99
// and 101, or far outside them, and all become 0.
TEST(ConvertInt2PfTest, KnownCodesPassThroughAndOthersGiveZero)
{
    const struct {
        int code;
        int expected;
    } cases[] = {
        {1, 1},  {2, 2},  {3, 3},  {4, 4},   {5, 5},     {6, 6},    {7, 7},   {8, 8},
        {9, 9},  {10, 10}, {11, 11}, {12, 12}, {100, 100}, {0, 0},   {-1, 0},  {13, 0},
        {30, 0}, {99, 0}, {101, 0}, {1 << 30, 0},
    };
    // The cast back to int makes a failure print as plain numbers, with the code as its message.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(ConvertInt2Pf(c.code)), c.expected) << c.code;
}

TEST(ShaderTypeToStringTest, StageNamesInBothSpellings)
{
    // A stage outside 0 to 5 gives an empty string and not null, which EXPECT_STREQ tells apart,
    // so callers can use the result as text.
    const struct {
        int type;
        const char* capitalised;
        const char* lower;
    } cases[] = {
        {0, "Vertex", "vertex"},
        {1, "Pixel", "pixel"},
        {2, "Geometry", "geometry"},
        {3, "Tess control", "tess control"},
        {4, "Tess eval", "tess eval"},
        {5, "Compute", "compute"},
        {6, "", ""},
        {7, "", ""},
        {-1, "", ""},
        {1000, "", ""},
    };
    for (const auto& c : cases) {
        auto type = static_cast<GPU_SHADER_TYPE>(c.type);
        EXPECT_STREQ(Shader_Type_To_String(type, true), c.capitalised) << c.type;
        EXPECT_STREQ(Shader_Type_To_String(type, false), c.lower) << c.type;
    }
}

}  // namespace

}  // namespace format_codes_test
