// Texts from scripts decode as UTF-8 in any locale; bytes that form no character are skipped
// without taking the characters around them.
#include "plugins/ftgl/ftgl/utf8.h"

#include <gtest/gtest.h>

namespace utf8_test {

struct Case {
    const char* name;
    const char* text;
    std::wstring expected;
};

const Case CASES[] = {
    {"ascii", "Hi 42", L"Hi 42"},
    {"two-byte", "caf\xC3\xA9", L"caf\u00E9"},
    {"three-byte", "\xE2\x82\xAC!", L"\u20AC!"},
    {"four-byte", "\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600))},
    {"stray continuation", "a\x80" "b", L"ab"},
    {"invalid lead", "a\xFF" "b", L"ab"},
    {"cut at the end", "a\xC3", L"a"},
    {"cut before ascii", "\xE2\x82" "x", L"x"},
    {"overlong slash", "\xC0\xAF" "z", L"z"},
    {"surrogate", "\xED\xA0\x80" "z", L"z"},
    {"past U+10FFFF", "\xF4\x90\x80\x80" "z", L"z"},
    {"empty", "", L""},
};

TEST(Utf8Test, DecodesCharactersAndSkipsBytesThatFormNone)
{
    for (const Case& c : CASES)
        EXPECT_EQ(ftgl::utf8_to_wide(c.text), c.expected) << c.name;
}

TEST(Utf8Test, NullTextIsEmpty) { EXPECT_TRUE(ftgl::utf8_to_wide(nullptr).empty()); }

}  // namespace utf8_test
