// The host globals: version, trace texts and their cap, the global script arrays.
#include <gtest/gtest.h>

#include <string>

#include "host/base/qoz_globals.h"
#include "tests/core/foundation/fresh_process.h"
#include "tests/host/core/text_shape.h"

namespace {

using qoz::G;
using qoz::QozGlobals;

// The values a process starts with: in a process of its own, whatever ran before here.
TEST(QozGlobalsTest, VersionStartsAt0_6_0_1AndOtherIndicesGiveMinusOne)
{
    freshtest::in_fresh_process([] {
        const std::pair<int, int> cases[] = {{-1, -1}, {0, 0}, {1, 6}, {2, 0}, {3, 1}, {4, -1}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.first);
            EXPECT_EQ(G.get_qoz_version(c.first), c.second);
        }
        G.set_qoz_version(2, 3, 4, 5);
        EXPECT_EQ(G.get_qoz_version(3), 5);
    });
}

TEST(QozGlobalsTest, SettingsTextsStartAsDescribedAndIgnoreNull)
{
    freshtest::in_fresh_process([] {
        EXPECT_STREQ(G.get_hw_platform(), "pc");
        EXPECT_STREQ(G.get_app_directory(), "");
        G.set_hw_platform("mac");
        G.set_hw_platform(nullptr);
        EXPECT_STREQ(G.get_hw_platform(), "mac");
    });
}

TEST(QozGlobalsTest, AddTraceAppendsTheTextAndAnOptionalLineBreak)
{
    G.clear_traces();
    EXPECT_TRUE(G.add_trace(nullptr, true));
    EXPECT_TRUE(G.add_trace("a", false));
    EXPECT_TRUE(G.add_trace("b", true));
    EXPECT_STREQ(G.get_traces(), "\nab\n");
    EXPECT_TRUE(G.clear_traces());
    EXPECT_STREQ(G.get_traces(), "");
}

TEST(QozGlobalsTest, ScriptingTraceLinesAreStampedAndCutToTheirBuffer)
{
    G.clear_scripting_traces();
    G.add_scripting_trace("no break", false);
    G.add_scripting_trace(std::string(5000, 'w').c_str(), true);
    std::string text = G.get_scripting_traces();
    EXPECT_TRUE(starts_with_shape(text, "##:##:## - no break")) << text.substr(0, 19);
    // The second line fills its 4,096-byte buffer but for the terminating zero: its line
    // break is cut off.
    EXPECT_EQ(text.size(), 19u + 4095u);
    EXPECT_EQ(text.back(), 'w');
    EXPECT_TRUE(G.clear_scripting_traces());
    EXPECT_STREQ(G.get_scripting_traces(), "");
}

// ---- The cap on the two trace texts ----

struct CapCase {
    const char* name;
    void (*append)(const std::string& line);
    const char* (*read)();
    const char* newest;
    // What a whole first line looks like; empty where the text has no lines.
    std::string first_line;
};

const CapCase CAP_CASES[] = {
    {"traces in lines", [](const std::string& line) { G.add_trace(line.c_str(), true); },
     [] { return G.get_traces(); }, "newest\n", std::string(999, 'o') + "\n"},
    {"scripting traces",
     [](const std::string& line) { G.add_scripting_trace(line.c_str(), true); },
     [] { return G.get_scripting_traces(); }, " - newest\r\n",
     "##:##:## - " + std::string(999, 'o') + "\r\n"},
    // Captured log messages follow each other without line breaks.
    {"run-on traces", [](const std::string& line) { G.add_trace(line.c_str(), false); },
     [] { return G.get_traces(); }, "newest", ""},
};

TEST(TracesCapTest, PastTheCapTheOldestLinesGoAndTheNewestStays)
{
    const std::string filler(999, 'o');
    for (const CapCase& c : CAP_CASES) {
        SCOPED_TRACE(c.name);
        for (size_t appended = 0; appended < QozGlobals::TRACES_CAPACITY + 100000;
             appended += filler.size())
            c.append(filler);
        c.append("newest");

        std::string text = c.read();
        EXPECT_LE(text.size(), QozGlobals::TRACES_CAPACITY);
        EXPECT_GT(text.size(), QozGlobals::TRACES_CAPACITY - 1100);
        std::string newest = c.newest;
        ASSERT_GE(text.size(), newest.size());
        EXPECT_EQ(text.substr(text.size() - newest.size()), newest);
        if (!c.first_line.empty()) {
            std::string first_line = text.substr(0, text.find('\n') + 1);
            EXPECT_TRUE(has_shape(first_line, c.first_line)) << first_line.substr(0, 20);
        }
        G.clear_traces();
        G.clear_scripting_traces();
    }
}

TEST(TracesCapTest, ATextLongerThanTheCapKeepsItsNewestBytes)
{
    std::string huge(QozGlobals::TRACES_CAPACITY + 10, 'h');
    huge += "tail";
    G.add_trace(huge.c_str(), true);
    std::string text = G.get_traces();
    EXPECT_EQ(text.size(), QozGlobals::TRACES_CAPACITY);
    EXPECT_EQ(text.substr(text.size() - 5), "tail\n");
}

// ---- Global script arrays ----

TEST(ScriptArraysTest, AllocationGivesZeroedElementsAndACountOfZeroKeepsTheArray)
{
    G.alloc_script_array_int(8);
    ASSERT_EQ(G.script_array_int_size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        int32_t value = -1;
        EXPECT_TRUE(G.script_array_int_get(i, &value));
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(G.script_array_int_set(7, 42));
    G.alloc_script_array_int(0);
    int32_t kept = 0;
    EXPECT_TRUE(G.script_array_int_get(7, &kept));
    EXPECT_EQ(kept, 42);

    G.alloc_script_array_int(8);
    EXPECT_TRUE(G.script_array_int_get(7, &kept));
    EXPECT_EQ(kept, 0);

    G.kill_script_array_int();
    EXPECT_EQ(G.script_array_int_size(), 0u);
    EXPECT_FALSE(G.script_array_int_get(0, &kept));
}

TEST(ScriptArraysTest, TextArrayNeedsACountAndALength)
{
    G.alloc_script_array_char(2, 8);
    ASSERT_TRUE(G.script_array_char_set(1, "kept"));
    G.alloc_script_array_char(4, 0);
    G.alloc_script_array_char(0, 16);
    EXPECT_EQ(G.script_array_char_size(), 2u);
    EXPECT_EQ(G.script_array_char_len(), 8u);
    char text[16] = {};
    EXPECT_TRUE(G.script_array_char_get(1, text, sizeof text));
    EXPECT_STREQ(text, "kept");

    G.kill_script_array_char();
    EXPECT_EQ(G.script_array_char_size(), 0u);
    EXPECT_EQ(G.script_array_char_len(), 0u);
    EXPECT_FALSE(G.script_array_char_get(1, text, sizeof text));
}

}  // namespace
