// Opening URLs: observed through a recording opener placed first in PATH, which writes
// the arguments it received (each ended by a zero byte) into a file named after its pid.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/utils.h"

namespace {

using vyk::utils::open_url;

// Generous bound for a loaded machine; a correct run never waits this long.
constexpr int WAIT_STEPS = 3000;
// With 3000 steps of 10000 microseconds each, a polling loop sleeps for about 30 seconds at most
// before it gives up.
constexpr useconds_t WAIT_STEP_US = 10000;

// Each test gets its own temporary directory, with the script in bin and its output in records.
// PATH belongs to the whole process, so a change made by one test must be undone before the next
// one starts.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the XXXXXX part, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zorvane_url_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        bin_ = dir_ + "/bin";
        records_ = dir_ + "/records";
        ASSERT_EQ(mkdir(bin_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(records_.c_str(), 0755), 0);
        write_opener();
        // The text is copied into a string before setenv runs, because the pointer from getenv may
        // stop being valid once the variable changes.
        old_path_ = getenv("PATH") ? getenv("PATH") : "";
        // The old entries stay behind bin_ because the script itself finds mv through PATH.
        setenv("PATH", (bin_ + ":" + old_path_).c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", old_path_.c_str(), 1);
        // PATH has to be restored before this line, since the shell looks up rm through it and a
        // test may have left it without system directories.
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    void write_opener()
    {
        std::string opener = bin_ + "/xdg-open";
        std::ofstream script(opener);
        // $$ is the pid of the shell running the script. The record is written under a .part name
        // and renamed when complete, so a reader never picks up a half-written list.
        script << "#!/bin/sh\n"
               << "record='" << records_ << "'/$$\n"
               << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$record.part\"\n"
               << "mv \"$record.part\" \"$record\"\n";
        script.close();
        ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    }

    std::vector<std::string> finished_records() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(records_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != ".." && name.find(".part") == std::string::npos)
                    names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }

    // Waits for the opener's record; answers its pid (the file name) or "" on time-out.
    std::string wait_for_one_record() const
    {
        for (int step = 0; step < WAIT_STEPS; ++step) {
            std::vector<std::string> names = finished_records();
            if (!names.empty())
                return names.front();
            usleep(WAIT_STEP_US);
        }
        return "";
    }

    // Cuts the record at each zero byte, so "a\0b\0" gives the two strings a and b. Text after the
    // last zero byte is dropped.
    std::vector<std::string> arguments_of(const std::string& pid) const
    {
        std::ifstream in(records_ + "/" + pid, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        std::vector<std::string> arguments;
        std::string text = content.str();
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos;
             start = end + 1)
            arguments.push_back(text.substr(start, end - start));
        return arguments;
    }

    // Removing a checked record lets the next wait in the same test see only the record of the
    // next call.
    void forget(const std::string& pid) const { unlink((records_ + "/" + pid).c_str()); }

    std::string dir_, bin_, records_, old_path_;
};

TEST_F(OpenUrlTest, AcceptedTextReachesTheOpenerAsExactlyOneArgument)
{
    // Quotes, semicolons, $( ) and backquotes would be split or run if the text passed through a
    // shell, so an unchanged single argument rules that out.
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
        std::string pid = wait_for_one_record();
        ASSERT_FALSE(pid.empty()) << "the opener never ran";
        std::vector<std::string> arguments = arguments_of(pid);
        ASSERT_EQ(arguments.size(), 1u);
        EXPECT_EQ(arguments[0], text);
        forget(pid);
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
    std::string pid = wait_for_one_record();
    ASSERT_FALSE(pid.empty());
    EXPECT_EQ(arguments_of(pid), std::vector<std::string>{"http://sentinel"});
    EXPECT_EQ(finished_records().size(), 1u);
}

TEST_F(OpenUrlTest, OpenerProcessIsReaped)
{
    ASSERT_TRUE(open_url("http://example.com/reaped"));
    std::string pid = wait_for_one_record();
    ASSERT_FALSE(pid.empty());
    // A zombie keeps its /proc entry until it is waited for.
    std::string proc = "/proc/" + pid;
    bool gone = false;
    // The record appears before the script exits, so the first look may still find the process
    // alive and the check has to be repeated.
    for (int step = 0; step < WAIT_STEPS && !gone; ++step) {
        gone = access(proc.c_str(), F_OK) != 0;
        if (!gone)
            usleep(WAIT_STEP_US);
    }
    EXPECT_TRUE(gone) << "the opener " << pid << " was not reaped";
}

TEST_F(OpenUrlTest, MissingOpenerStillAnswersTrue)
{
    // The records directory holds no xdg-open, so the lookup must fail. The true answer therefore
    // reports that the text was accepted, not that an opener started.
    setenv("PATH", records_.c_str(), 1);
    EXPECT_TRUE(open_url("https://example.com"));
    EXPECT_TRUE(open_url("/tmp/some file.txt"));
}

}  // namespace
