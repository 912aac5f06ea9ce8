// The decimal integers of the command line and the start-up files; the application folder made
// with its parents; the benchmark score file: the header only for a new file, the columns of
// one run, truncated frame rates, and texts that would break the table kept in their column.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/structures.h"
#include "app/utils.h"
#include "tests/app/fresh_globals.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/names_not_files.h"

namespace {

TEST(DecimalInt, LeadingIntegerIsReadInBaseTenAndHeldToThirtyTwoBits)
{
    struct Case {
        const char* text;
        bool read;
        int value;
    };
    // Reading stops at the first character that cannot belong to a base-ten number, so "1.9" gives
    // 1 and "0x10" gives 0: the zero is read and the x ends it. A value beyond 32 bits is held at
    // the nearer limit instead of wrapping. A sign must touch its digit, which is why "- 1" is
    // refused.
    const Case cases[] = {
        {"42", true, 42},         {" 1", true, 1},         {"1.9", true, 1},
        {"-20", true, -20},       {"+7px", true, 7},       {"0x10", true, 0},
        {"99999999999", true, INT_MAX}, {"-99999999999", true, INT_MIN},
        {"yes", false, 5},        {"", false, 5},          {"- 1", false, 5},
        {nullptr, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        // The refused rows expect 5 as well, so they show that a failed read leaves the caller's
        // value as it was.
        int value = 5;
        EXPECT_EQ(ParseDecimalInt(c.text, &value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

// The application folder is made as `mkdir -p` makes it: every missing folder on the way, the
// ones already there passed over; a file on the way is named as the reason.
TEST(AppFolder, MissingFoldersAreMadeWithTheirParentsAndAFileOnTheWayIsNamed)
{
    TempFolder folder;
    struct Case {
        std::string path;
        bool made;
        std::string reason;
    };
    const std::string file = folder.path("file.txt");
    TempFolder::write(file, "not a folder");
    // The rows share one folder and depend on their order: the first makes a/b/c, the second finds
    // it complete, and the third starts from an existing a with a doubled and a trailing slash. In
    // the row below the file, the reason names the file that blocks the way and not the longer
    // path that was asked for.
    const Case cases[] = {
        {folder.path("a/b/c"), true, ""},
        {folder.path("a/b/c"), true, ""},
        {folder.path("a//d/"), true, ""},
        {folder.path(""), true, ""},
        {file + "/app", false, file + " is not a folder"},
        {file, false, file + " is not a folder"},
        {"", false, "no folder is named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_EQ(MakeFolderWithParents(c.path, &reason), c.made);
        EXPECT_EQ(reason, c.reason);
        if (c.made) {
            // The shell's own test answers here, so the result does not rest on the function under
            // test. The single quotes keep a path with spaces in one word.
            EXPECT_EQ(std::system(("test -d '" + c.path + "'").c_str()), 0);
        }
    }
}

// Fourteen names with the line end included, so kHeader.size() is also the offset at which the
// first run starts in a new file.
const std::string kHeader =
    "DemoName,Platform,Renderer,ApiVersion,Width,Height,Fullscreen,AntiAliasing,Duration,"
    "MaxGpuTemp,Score,AvgFPS,MinFPS,MaxFPS\n";

// The columns of one CSV line, quotes resolved (RFC 4180).
std::vector<std::string> columns(const std::string& line)
{
    // Starting with one empty column makes the count one more than the unquoted commas, so an
    // empty line still answers one column.
    std::vector<std::string> result(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // This case has to come before the single quote below, which would close and reopen the
        // quoting and lose the character. With it, "a""b" in quotes is read as a"b.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            result.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            result.emplace_back();
        } else if (c != '\n' || quoted) {
            // A line end outside quotes is dropped without starting a new row, so a second line
            // would be glued to the last column. Callers pass the text of a single run.
            result.back() += c;
        }
    }
    return result;
}

class ScoreFile : public FreshGlobals {
protected:
    void SetUp() override
    {
        FreshGlobals::SetUp();
        G.app_bundle_folder = folder_.path("app");
        // Log_Score does not make the folder itself; a missing one makes it answer false, as a
        // test below expects.
        ASSERT_EQ(std::system(("mkdir -p '" + G.app_bundle_folder + "'").c_str()), 0);
        G.benchmark_demo_name = "Tunnel";
        G.platform_name = "Linux debian 6.1";
        G.benchmark_renderer = "llvmpipe";
        G.benchmark_api_version = "4.5 (Core Profile) Mesa 22.3.6";
        G.window_width = 1280;
        G.window_height = 720;
        G.benchmark_duration_ms = 30000;
        G.benchmark_score = 1234;
        // 59.9 and 75.8 tell truncation from rounding: the file must hold 59 and 75, where
        // rounding would give 60 and 76.
        G.fps_avg = 59.9f;
        G.fps_min = 12.2f;
        G.fps_max = 75.8f;
    }

    // The path is built from the record at each call, so it follows a test that changes
    // app_bundle_folder.
    std::string path() const { return G.app_bundle_folder + "/_zorvane_scores.csv"; }
    std::string content() const
    {
        std::vector<unsigned char> bytes = TempFolder::read(path());
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder folder_;
};

TEST_F(ScoreFile, NewFileGetsOneHeaderOverTwoRuns)
{
    EXPECT_EQ(kHeader.size(), 122u);
    ASSERT_TRUE(Log_Score());
    G.benchmark_score = 99;
    ASSERT_TRUE(Log_Score());
    const std::string run =
        "Tunnel,Linux debian 6.1,llvmpipe,4.5 (Core Profile) Mesa 22.3.6,1280,720,NO,Off,30000,0,";
    EXPECT_EQ(content(), kHeader + run + "1234,59,12,75\n" + run + "99,59,12,75\n");
}

TEST_F(ScoreFile, ExistingEmptyFileGetsNoHeader)
{
    // The header depends on whether the file was there, not on its size: a file of zero bytes gets
    // the run alone.
    TempFolder::write(path(), "");
    ASSERT_TRUE(Log_Score());
    EXPECT_EQ(content().find("DemoName"), std::string::npos);
    EXPECT_EQ(columns(content()).size(), 14u);
}

TEST_F(ScoreFile, ColumnsCarryTheRunAsTheRecordHoldsIt)
{
    struct Case {
        const char* name;
        bool fullscreen;
        std::string msaa;
        float avg, min, max;
        std::vector<std::string> expected_tail;  // Fullscreen .. MaxFPS
    };
    const std::vector<Case> cases = {
        {"windowed", false, "Off", 59.9f, 12.2f, 75.8f,
         {"NO", "Off", "30000", "0", "1234", "59", "12", "75"}},
        {"fullscreen", true, "8X MSAA", 60.0f, -1.0f, -1.0f,
         {"YES", "8X MSAA", "30000", "0", "1234", "60", "-1", "-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would append to the first one's file, and skipping
        // kHeader.size() characters would land on the older run.
        std::remove(path().c_str());
        G.fullscreen = c.fullscreen;
        G.msaa = c.msaa;
        G.fps_avg = c.avg;
        G.fps_min = c.min;
        G.fps_max = c.max;
        ASSERT_TRUE(Log_Score());
        std::string text = content();
        std::vector<std::string> cols = columns(text.substr(kHeader.size()));
        ASSERT_EQ(cols.size(), 14u);
        EXPECT_EQ(std::vector<std::string>(cols.begin() + 6, cols.end()), c.expected_tail);
    }
}

TEST_F(ScoreFile, TextsWithCommasQuotesOrLongNamesStayInTheirColumn)
{
    G.benchmark_demo_name = "Tunnel, part \"two\"";
    G.benchmark_renderer = std::string(400, 'r');
    ASSERT_TRUE(Log_Score());
    std::string line = content().substr(kHeader.size());
    // The 25 characters are the 22 of the quoted name, with its inner quotes doubled, the comma,
    // and the first two letters of the platform.
    EXPECT_EQ(line.compare(0, 25, "\"Tunnel, part \"\"two\"\"\",Li"), 0) << line;
    std::vector<std::string> cols = columns(line);
    ASSERT_EQ(cols.size(), 14u);
    EXPECT_EQ(cols[0], "Tunnel, part \"two\"");
    EXPECT_EQ(cols[2], std::string(400, 'r'));
    EXPECT_EQ(cols[13], "75");
}

TEST_F(ScoreFile, FileThatDoesNotOpenAnswersFalse)
{
    G.app_bundle_folder = folder_.path("missing");
    EXPECT_FALSE(Log_Score());
    EXPECT_FALSE(TempFolder::exists(path()));
    EXPECT_TRUE(lines_.empty());
}

// The score file's name held by a folder, a named pipe or a device (a link to /dev/null): false,
// what the name holds kept, no wait on the pipe, and one line naming the file and why.
TEST_F(ScoreFile, ANameThatIsNoRegularFileIsNeitherWrittenNorWaitedOn)
{
    const NamesNotFiles names(folder_.path(""), "_zorvane_scores.csv");
    for (const NameInPlace& name : names.all()) {
        // A missing name is the ordinary case of a new file, which Log_Score would create.
        if (std::string(name.kind) == "missing")
            continue;
        SCOPED_TRACE(name.kind);
        G.app_bundle_folder = name.path.substr(0, name.path.rfind('/'));
        // lstat looks at a link itself, so a link replaced by a regular file would show as a
        // changed mode.
        struct stat before;
        ASSERT_EQ(lstat(name.path.c_str(), &before), 0);
        lines_.clear();
        // Starting at true means that a call which never came back with an answer cannot pass for
        // a refusal.
        bool written = true;
        EXPECT_TRUE(returns_without_waiting(name, [&] { written = Log_Score(); }));
        EXPECT_FALSE(written);
        struct stat after;
        ASSERT_EQ(lstat(name.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(logged("Score file " + name.path + " could not be written: " + name.reason +
                         "."),
                  1);
        EXPECT_EQ(lines_.size(), 1u);
    }
}

}  // namespace
