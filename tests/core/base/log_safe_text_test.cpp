// Outside text made fit for the log: what stays as it is, what is escaped, and the cut.
#include "core/base/log_safe_text.h"

#include <gtest/gtest.h>

#include <string>

namespace log_safe_text_test {

namespace {

TEST(LogSafeText, ControlsBackslashesAndInvalidUtf8AreEscapedTheRestKept)
{
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "hello /get_app_name 42", "hello /get_app_name 42"},
        {"line ends cannot start a line", "a\nb\r\nc", "a\\nb\\r\\nc"},
        {"tab", "a\tb", "a\\tb"},
        {"a backslash shows as two, so an escape is never ambiguous", "C:\\x1B", "C:\\\\x1B"},
        {"terminal escape sequence", "\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"zero byte and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
        {"valid UTF-8 of every length", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"C1 controls, which terminals may obey", "\xc2\x9b" "31m \xc2\x85",
         "\\xC2\\x9B31m \\xC2\\x85"},
        {"the first character past C1", "\xc2\xa0", "\xc2\xa0"},
        {"lone bytes", "\xff\xfe\x80", "\\xFF\\xFE\\x80"},
        {"overlong form of a slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"surrogate half", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a sequence cut by the end of the text", "ab\xe2\x82", "ab\\xE2\\x82"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vyk::log_safe_text(c.text), c.shown) << c.what;
}

TEST(LogSafeText, ALongTextIsCutAtTheLimitNeverInsideACharacter)
{
    EXPECT_EQ(vyk::log_safe_text("abcdefgh", 8, 5), "abcde... (8 bytes)");
    EXPECT_EQ(vyk::log_safe_text("abcde", 5, 5), "abcde") << "exactly at the limit: whole";
    // The euro sign's three bytes would end past the limit of 4: it is left out whole.
    EXPECT_EQ(vyk::log_safe_text("abc\xe2\x82\xac", 6, 4), "abc... (6 bytes)");
    // An escape counts as the one byte it shows.
    EXPECT_EQ(vyk::log_safe_text("\n\n\n\n", 4, 2), "\\n\\n... (4 bytes)");
    const std::string block(1024 * 1024, 'x');
    const std::string shown = vyk::log_safe_text(block);
    EXPECT_EQ(shown, std::string(vyk::LOG_SAFE_TEXT_LIMIT, 'x') + "... (1048576 bytes)");
    EXPECT_EQ(vyk::log_safe_text(nullptr, 3), "");
}

}  // namespace

}  // namespace log_safe_text_test
