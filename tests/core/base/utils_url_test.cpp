// Opening URLs: observed through a recording opener placed first in PATH, which writes
// the arguments it received (each ended by a zero byte) into a file named after its pid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/utils.h"
#include "tests/core/foundation/recording_opener.h"

namespace {

using vyk::utils::open_url;

// Generous bound for a loaded machine; a correct run never waits this long.
constexpr int WAIT_STEPS = 3000;
constexpr useconds_t WAIT_STEP_US = 10000;

class OpenUrlTest : public ::testing::Test {
protected:
    // The path of the opener's first finished record, or "" on time-out.
    std::string wait_for_one_record() const
    {
        const std::vector<std::string> found = opener.wait_for_records();
        return found.empty() ? "" : found.front();
    }

    static std::vector<std::string> arguments_of(const std::string& record)
    {
        return RecordingOpener::arguments_in(record);
    }

    // A record is named after the pid of the opener that wrote it.
    static std::string pid_of(const std::string& record)
    {
        return record.substr(record.rfind('/') + 1);
    }

    static void forget(const std::string& record) { unlink(record.c_str()); }

    RecordingOpener opener;
};

TEST_F(OpenUrlTest, AcceptedTextReachesTheOpenerAsExactlyOneArgument)
{
    const char* const texts[] = {
        "https://example.com/a?b=1&c='x';d=$(id)",
        "http://example.com",
        "HTTPS://EXAMPLE.COM/Upper",
        "file:///tmp/a b/c's;d.txt",
        "/tmp/it's; a file `id` $(rm -rf x) & more.txt",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(open_url(text));
        std::string record = wait_for_one_record();
        ASSERT_FALSE(record.empty()) << "the opener never ran";
        std::vector<std::string> arguments = arguments_of(record);
        ASSERT_EQ(arguments.size(), 1u);
        EXPECT_EQ(arguments[0], text);
        forget(record);
    }
}

TEST_F(OpenUrlTest, RefusedTextsAnswerFalseAndSpawnNothing)
{
    const char* const refused[] = {
        nullptr,      "",         "ftp://x", "javascript:alert(1)", "rm -rf x",
        "relative/x", "http://", "https:x", "file:relative",       "mailto:a@b.c",
        "-h",         " /tmp/x",
    };
    for (const char* text : refused)
        EXPECT_FALSE(open_url(text)) << (text ? text : "(null)");

    // Refusals answer before any spawn, so a later accepted call must be the only record.
    EXPECT_TRUE(open_url("http://sentinel"));
    std::string record = wait_for_one_record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(arguments_of(record), std::vector<std::string>{"http://sentinel"});
    EXPECT_EQ(opener.records().size(), 1u);
}

// The state letter of a process from /proc, or 0 when it is gone.
char process_state(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t end_of_name = content.rfind(')');
    return end_of_name == std::string::npos || end_of_name + 2 >= content.size() ? 0 : content[end_of_name + 2];
}

TEST_F(OpenUrlTest, FinishedOpenerIsCollectedByTheNextCall)
{
    ASSERT_TRUE(open_url("http://example.com/first"));
    const std::string record = wait_for_one_record();
    ASSERT_FALSE(record.empty());
    const std::string pid = pid_of(record);
    // Nobody waits for the opener while it runs: once it ends it stays a zombie...
    bool zombie = false;
    for (int step = 0; step < WAIT_STEPS && !zombie; ++step) {
        zombie = process_state(pid) == 'Z';
        if (!zombie)
            usleep(WAIT_STEP_US);
    }
    ASSERT_TRUE(zombie) << "the opener " << pid << " did not end";
    forget(record);
    // ...until the next call collects it.
    ASSERT_TRUE(open_url("http://example.com/second"));
    EXPECT_EQ(process_state(pid), 0) << "the opener " << pid << " was not collected";
}

TEST_F(OpenUrlTest, MissingOpenerStillAnswersTrue)
{
    // No opener on the way: the records folder holds none.
    setenv("PATH", opener.records_folder().c_str(), 1);
    EXPECT_TRUE(open_url("https://example.com"));
    EXPECT_TRUE(open_url("/tmp/some file.txt"));
}

}  // namespace
