#include "core/gui/nvg_widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vyk {
namespace {

// Each length's first and last code point, and the two icons the widgets draw.
TEST(NvgWidgetsUtf8, CodePointsTakeOneToSixBytesAndEndInAZero)
{
    struct Case {
        int code_point;
        std::string bytes;
    };
    const Case cases[] = {
        {0x41, "\x41"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x2713, "\xE2\x9C\x93"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F50D, "\xF0\x9F\x94\x8D"},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x3FFFFFF, "\xFB\xBF\xBF\xBF\xBF"},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_point);
        char buffer[8];
        std::memset(buffer, 0x55, sizeof buffer);
        EXPECT_EQ(encode_utf8(c.code_point, buffer), buffer);
        EXPECT_EQ(std::string(buffer), c.bytes);
        EXPECT_EQ(buffer[c.bytes.size()], '\0');
        if (c.bytes.size() < 7)
            EXPECT_EQ(buffer[c.bytes.size() + 1], 0x55) << "written past the terminating zero";
    }
}

TEST(NvgWidgetsUtf8, CodePointZeroIsTheEmptyText)
{
    char buffer[8] = {'x', 'x'};
    EXPECT_STREQ(encode_utf8(0, buffer), "");
}

TEST(NvgWidgetsColor, OnlyAllFourComponentsZeroIsBlack)
{
    EXPECT_TRUE(isBlack(NVGcolor{0, 0, 0, 0}));
    const NVGcolor not_black[] = {{0, 0, 0, 1}, {0, 0, 0, 1.0f / 255}, {1, 0, 0, 0}, {0, 0, 1, 0},
                                  {0, 1e-6f, 0, 0}};
    for (const NVGcolor& c : not_black)
        EXPECT_FALSE(isBlack(c)) << c.r << " " << c.g << " " << c.b << " " << c.a;
}

}  // namespace
}  // namespace vyk
