// The host's traces into the engine log, their capture into the globals, and the small
// utilities: whole files, checksums, hex digits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "host/base/qoz_globals.h"
#include "host/base/utils.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/core/text_shape.h"

namespace {

using qoz::G;
using qoz::Utils;

std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

void start_log_without_file()
{
    vyk::LogMgr::get()->start(nullptr, true);
}

// The traces and the log as a process meets them first: each test starts its own log and
// leaves what it traced, and the texts live in the process-wide globals.
class FreshTraces : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

private:
    static void reset()
    {
        vyk::LogMgr::get()->stop();
        G.clear_traces();
        G.clear_scripting_traces();
    }
};

class TraceCaptureTest : public FreshTraces {};
class FormattedTraceTest : public FreshTraces {};
class ScriptingTraceTest : public FreshTraces {};

// ---- Capture ----

TEST_F(TraceCaptureTest, CapturedMessagesFollowEachOtherWithoutLineBreaks)
{
    start_log_without_file();
    Utils::trace_install_callback(nullptr, nullptr);
    Utils::trace("a");
    Utils::trace("b");
    EXPECT_STREQ(Utils::get_traces(), "ab");

    Utils::trace_v2("c");
    EXPECT_STREQ(Utils::get_traces(), "ab");
    std::string scripting = G.get_scripting_traces();
    EXPECT_TRUE(ends_with_shape(scripting, "##:##:## - c\r\n")) << scripting;

    Utils::tracef("%d", 5);
    EXPECT_STREQ(Utils::get_traces(), "ab 5");
}

// Runs another thread's trace while trace_v2 of this thread is inside the log.
void trace_from_other_thread_during_c(const char* text, void* user_data)
{
    qoz::_traces_callback(text, user_data);
    if (std::string(text) == "c")
        std::thread([] { Utils::trace("b"); }).join();
}

TEST_F(TraceCaptureTest, TraceV2SuspendsCaptureForItsOwnThreadOnly)
{
    start_log_without_file();
    // Without the log's lock the other thread's trace can reach the log while this
    // thread's message is still inside it.
    vyk::LogMgr::get()->get_default_log()->use_thread_lock(false);
    G.clear_traces();
    Utils::trace_install_callback(&trace_from_other_thread_during_c, nullptr);

    Utils::trace_v2("c");
    EXPECT_STREQ(Utils::get_traces(), "b");
    EXPECT_TRUE(G.get_capture_traces());

    Utils::trace("a");
    EXPECT_STREQ(Utils::get_traces(), "ba");
}

void count_message(const char*, void* user_data) { ++*static_cast<int*>(user_data); }

TEST_F(TraceCaptureTest, InstallingTheCaptureEmptiesTracesAndAnOwnCallbackDoesNot)
{
    start_log_without_file();
    G.add_trace("old", false);
    int count = 0;
    Utils::trace_install_callback(&count_message, &count);
    EXPECT_STREQ(Utils::get_traces(), "old");
    Utils::trace("x");
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(Utils::get_traces(), "old");

    Utils::trace_install_callback(nullptr, nullptr);
    EXPECT_STREQ(Utils::get_traces(), "");
    Utils::trace("y");
    Utils::trace_uninstall_callback();
    Utils::trace("z");
    EXPECT_STREQ(Utils::get_traces(), "y");
}

TEST_F(TraceCaptureTest, InstallingWithoutADefaultLogDoesNothing)
{
    G.add_trace("kept", false);
    Utils::trace_install_callback(nullptr, nullptr);
    EXPECT_STREQ(Utils::get_traces(), "kept");
}

// ---- Formatted traces ----

using FormattedTrace = void (*)(const char*, ...);

struct FormattedCase {
    const char* name;
    FormattedTrace function;
    // What the log file shows after the header: the level tag and the text.
    const char* line_end;
    bool has_header;
};

const FormattedCase FORMATTED[] = {
    {"tracef", &Utils::tracef, "[ ] 5", true},
    {"tracef_debug", &Utils::tracef_debug, "[d]5", true},
    {"tracef_warning", &Utils::tracef_warning, "[!]5", true},
    {"tracef_error", &Utils::tracef_error, "[*]5", true},
    {"trace_simplef", &Utils::trace_simplef, "5", false},
    {"tracef_scripting", &Utils::tracef_scripting, "[ ]5", true},
    {"tracef_v2", &Utils::tracef_v2, "[ ]5", true},
};

TEST_F(FormattedTraceTest, EachFunctionWritesAtItsLevelWithItsOwnText)
{
    TempFolder folder;
    std::string path = folder.path("main_log.txt");
    vyk::LogMgr::get()->start(path.c_str(), true);
    vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
    for (const FormattedCase& c : FORMATTED)
        c.function("%d", 5);

    std::vector<std::string> lines = read_lines(path);
    ASSERT_EQ(lines.size(), std::size(FORMATTED));
    const std::string header = "####:##:##@##:##:##(##########)";
    for (size_t i = 0; i < lines.size(); ++i) {
        const FormattedCase& c = FORMATTED[i];
        SCOPED_TRACE(c.name);
        if (c.has_header) {
            EXPECT_TRUE(starts_with_shape(lines[i], header)) << lines[i];
            EXPECT_EQ(lines[i].substr(lines[i].size() - strlen(c.line_end)), c.line_end);
        } else {
            EXPECT_EQ(lines[i], c.line_end);
        }
    }
}

TEST_F(FormattedTraceTest, FormatsOf64000CharactersOrMoreAndNullFormatsTraceNothing)
{
    start_log_without_file();
    vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
    int count = 0;
    Utils::trace_install_callback(&count_message, &count);
    const std::string just_short(63999, 'x');
    const std::string too_long(64000, 'x');
    for (const FormattedCase& c : FORMATTED) {
        SCOPED_TRACE(c.name);
        count = 0;
        c.function(just_short.c_str());
        EXPECT_EQ(count, 1);
        c.function(too_long.c_str());
        c.function(nullptr);
        EXPECT_EQ(count, 1);
    }
}

TEST_F(FormattedTraceTest, TheLongestFormatIsCapturedWhole)
{
    start_log_without_file();
    Utils::trace_install_callback(nullptr, nullptr);
    Utils::tracef("%s", std::string(63990, 'y').c_str());
    EXPECT_EQ(std::string(Utils::get_traces()), " " + std::string(63990, 'y'));
}

TEST_F(ScriptingTraceTest, TracesReachTheScriptingTextAndTheScriptingLog)
{
    start_log_without_file();
    TempFolder folder;
    std::string path = folder.path("scripting_log.txt");
    vyk::Log* scripting_log = vyk::LogMgr::get()->create_log(path.c_str(), true);
    G.scripting_log = scripting_log;
    Utils::trace("hello");
    Utils::tracef_scripting("%s-%d", "frame", 3);
    Utils::trace_simple("not scripting");
    G.scripting_log = nullptr;
    vyk::LogMgr::get()->kill_log(scripting_log);

    std::vector<std::string> lines = read_lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 8), "[ ]hello");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 12), " < > frame-3");
    EXPECT_TRUE(has_shape(G.get_scripting_traces(),
                          "##:##:## - hello\r\n##:##:## - frame-3\r\n"))
        << G.get_scripting_traces();
}

TEST_F(ScriptingTraceTest, NullTextsAddNothing)
{
    start_log_without_file();
    EXPECT_FALSE(G.add_scripting_trace(nullptr, true));
    Utils::trace(nullptr);
    Utils::trace_v2(nullptr);
    Utils::trace_simple(nullptr);
    EXPECT_STREQ(G.get_scripting_traces(), "");
}

// ---- Files ----

TEST(ReadFileContentTest, GivesTheBytesAndATerminatingZero)
{
    TempFolder folder;
    const std::string content("two\r\nlines\0with a zero", 22);
    TempFolder::write(folder.path("data.bin"), content);
    unsigned char* bytes = Utils::read_file_content(folder.path("data.bin").c_str());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), content.size()), content);
    EXPECT_EQ(bytes[content.size()], 0);
    Utils::safe_delete_array(bytes);
    EXPECT_EQ(bytes, nullptr);
}

TEST(ReadFileContentTest, NothingReadableGivesNull)
{
    TempFolder folder;
    const std::string paths[] = {folder.path("missing.txt"), folder.path("")};
    EXPECT_EQ(Utils::read_file_content(nullptr), nullptr);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Utils::read_file_content(path.c_str()), nullptr);
        EXPECT_EQ(Utils::get_file_checksum(path.c_str()), 0u);
    }
}

TEST(ReadFileContentTest, AnEmptyFileGivesALoneZeroByte)
{
    TempFolder folder;
    TempFolder::write(folder.path("empty.txt"), "");
    size_t length = 99;
    unsigned char* bytes = Utils::read_file_content(folder.path("empty.txt").c_str(), &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(length, 0u);
    Utils::safe_delete_array(bytes);
    EXPECT_EQ(Utils::get_file_checksum(folder.path("empty.txt").c_str()), 0u);
}

// A kernel attribute file reports a whole page as its size but reads only its few bytes,
// as a file being rewritten does between the size and the read.
TEST(ReadFileContentTest, AFileShorterThanItsLengthGivesNull)
{
    const char* path = "/sys/devices/system/cpu/online";
    struct stat info;
    std::ifstream file(path);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (stat(path, &info) != 0 || content.empty() ||
        static_cast<size_t>(info.st_size) <= content.size())
        GTEST_SKIP() << "no file that reads shorter than its size";
    EXPECT_EQ(Utils::read_file_content(path), nullptr);
}

TEST(FileChecksumTest, IsTheByteSumOfTheWholeFile)
{
    TempFolder folder;
    TempFolder::write(folder.path("abc.txt"), "abc");
    EXPECT_EQ(Utils::get_file_checksum(folder.path("abc.txt").c_str()), 294u);
    EXPECT_EQ(Utils::get_file_checksum(nullptr), 0u);
}

// ---- Checksums and conversions ----

TEST(BufferChecksumTest, ByteSumAndFletcher16)
{
    struct Case {
        std::vector<unsigned char> bytes;
        uint32_t sum;
        uint32_t fletcher;
    };
    const Case cases[] = {
        {{'a', 'b', 'c'}, 294, 0x4C27},
        {{'a', 'b', 'c', 'd', 'e'}, 495, 0xC8F0},
        {{0xFF}, 255, 0},
        {{0xFF, 0x01}, 256, 0x0101},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        uint32_t length = static_cast<uint32_t>(c.bytes.size());
        EXPECT_EQ(Utils::get_buffer_checksum(c.bytes.data(), length), c.sum);
        EXPECT_EQ(Utils::get_buffer_checksum_v2(c.bytes.data(), length), c.fletcher);
    }
    EXPECT_EQ(Utils::get_buffer_checksum(nullptr, 4), 0u);
    EXPECT_EQ(Utils::get_buffer_checksum_v2(nullptr, 4), 0u);
}

TEST(ToHexTest, DigitsInEitherCaseAndOtherCharactersByTheirCode)
{
    const std::pair<char, int> cases[] = {
        {'0', 0}, {'7', 7}, {'9', 9}, {'A', 10}, {'a', 10}, {'F', 15}, {'f', 15}, {'G', 16},
        {'z', 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Utils::to_hex(c.first), c.second);
    }
}

TEST(UtilsTest, IdsComeFromTheEngineCounter)
{
    int first = Utils::gen_id();
    EXPECT_EQ(Utils::gen_id(), first + 1);
    EXPECT_EQ(G.gen_id(), first + 2);
}

TEST(UtilsTest, RefusedUrlsAndTheInertSystemCall)
{
    EXPECT_FALSE(Utils::open_url(nullptr));
    EXPECT_FALSE(Utils::open_url(""));
    EXPECT_FALSE(Utils::open_url("javascript:alert(1)"));
    EXPECT_EQ(Utils::sys_exec("touch", "/tmp/x", nullptr), 0);
}

}  // namespace
