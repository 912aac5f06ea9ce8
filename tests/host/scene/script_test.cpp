// The script record: its texts, source updates and reloads from a file.
#include "host/scene/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/core/gpu/temp_folder.h"

namespace {

TEST(ScriptTest, CarriageReturnsBecomeBlanksAndAContinuationBackslashStaysBeforeTheLineFeed)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a\r\n", "a \n"},       {"a\\\r\n", "a \\\n"},  {"\rb", " b"},
        {"\\\\\r\n", "\\ \\\n"}, {"plain\n", "plain\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        qoz::Script::cleanup_crlf(&text[0]);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(ScriptTest, EmptyTextsLeaveTheFieldsAsTheyWere)
{
    qoz::Script script;
    script.set_source_code("x = 1");
    script.set_source_code("");
    script.set_source_code(nullptr);
    EXPECT_STREQ(script.get_source_code(), "x = 1");
    EXPECT_EQ(script.get_source_code_len(), 5u);
    script.set_name("first");
    script.set_name("");
    EXPECT_STREQ(script.get_name(), "first");
    script.set_window3d_name(std::string(300, 'w').c_str());
    EXPECT_EQ(std::string(script.get_window3d_name()), std::string(255, 'w'));
}

TEST(ScriptTest, UpdateTakesTheOtherSourceAndAsksForANewCompile)
{
    qoz::Script script, other, empty;
    script.set_source_code("old");
    script.compiled = true;
    script.set_errors_state(true);
    EXPECT_FALSE(script.update(&empty));
    EXPECT_FALSE(script.update(nullptr));
    EXPECT_TRUE(script.compiled);

    other.set_source_code("x = 1");
    EXPECT_TRUE(script.update(&other));
    EXPECT_STREQ(script.get_source_code(), "x = 1");
    EXPECT_EQ(script.get_source_code_len(), 5u);
    EXPECT_FALSE(script.compiled);
    EXPECT_FALSE(script.get_errors_state());
}

TEST(ScriptTest, ReloadFromFileNeedsAReadableNonEmptyFile)
{
    TempFolder folder;
    qoz::Script script;
    script.set_source_code("kept");
    EXPECT_FALSE(script.update_from_file(nullptr));
    EXPECT_FALSE(script.update_from_file(folder.path("missing.lua").c_str()));
    std::string empty = folder.path("empty.lua");
    fclose(fopen(empty.c_str(), "wb"));
    EXPECT_FALSE(script.update_from_file(empty.c_str()));
    EXPECT_STREQ(script.get_source_code(), "kept");

    std::string path = folder.path("script.lua");
    FILE* file = fopen(path.c_str(), "wb");
    fputs("a\r\n", file);
    fclose(file);
    script.set_filename(path.c_str());
    EXPECT_TRUE(script.update_from_file(nullptr));
    EXPECT_STREQ(script.get_source_code(), "a \n");
    EXPECT_EQ(script.get_source_code_len(), 3u);
}

}  // namespace
