// What the program writes on standard error: the report of a failed run, bounded to its last
// error lines, and the advice for a scene option that lost its quotes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_report.h"
#include "app/structures.h"
#include "core/base/log_mgr.h"
#include "tests/app/fresh_globals.h"

namespace run_report_test {

namespace {

// Each test sets up a run's state in G and in the log manager, then compares the report built from
// it with the exact text expected. Failures go in through G.fail_run and error lines through the
// log manager, and FailedRunReport joins the two into one string. The functions that print instead
// of returning text run between CaptureStderr and GetCapturedStderr. A report reads G when it is
// made, so a test changes the fixture's settings before asking for one.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

size_t LineCount(const std::string& text)
{
    // Counts newline characters, so a last line without one is left out: "a\nb" gives 1.
    size_t count = 0;
    for (char c : text)
        count += c == '\n';
    return count;
}

class RunReportTest : public FreshGlobals {
protected:
    void SetUp() override
    {
        // The fresh start of the default log forgets the errors of earlier tests.
        vyk::LogMgr::get()->stop();
        // The fields of G are set after the base class's SetUp, so that nothing it does to the
        // globals can undo them.
        FreshGlobals::SetUp();
        G.demofile = "/scenes/broken.xml";
        G.log_filename = log_file_;
        // The stream is a temporary: the file is written and closed by the end of this statement,
        // before a test asks for a report.
        std::ofstream(log_file_) << "the log\n";
    }
    void TearDown() override
    {
        // The file name holds the process id, which keeps test processes running side by side
        // apart, but tests of one process share it, so each removes its file.
        std::remove(log_file_.c_str());
        FreshGlobals::TearDown();
    }

    // A report points to a log file only where there is one.
    const std::string log_file_ =
        testing::TempDir() + "run_report_" + std::to_string(getpid()) + "_zorvane_log.txt";
};

TEST_F(RunReportTest, AFailedRunTellsWhatFailedFirstItsErrorLinesAndWhereTheLogIs)
{
    G.fail_run("the scene did not compile");
    // The second failure must leave no trace in the report: the first one recorded is kept.
    G.fail_run("a frame of the scene failed");
    // One message with two lines: the report indents each line by itself, and the closing newline
    // adds no empty line.
    vyk::LogMgr::get()->trace_error("GPU program p - Pixel shader error: 0:1(1): error: one\n"
                                    "0:2(1): error: two\n");
    vyk::LogMgr::get()->trace_warning("not an error");

    const std::string report = FailedRunReport();
    EXPECT_EQ(report,
              "zorvane: the scene did not compile: /scenes/broken.xml\n"
              "zorvane: the errors of this run:\n"
              "  GPU program p - Pixel shader error: 0:1(1): error: one\n"
              "  0:2(1): error: two\n"
              "zorvane: the whole log: " + log_file_ + "\n");

    testing::internal::CaptureStderr();
    // FailedRunReport has already run once here, so equal text also shows that building a report
    // does not use up the stored errors.
    ReportFailedRun();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report);
}

TEST_F(RunReportTest, OnlyTheLastErrorLinesAreShown)
{
    G.fail_run("the scene's INIT scripts failed");
    // 30 messages of two lines make 60 lines. The last 40 belong to messages 10 to 29, so messages
    // 0 to 9 drop out. These numbers and the heading's 40 are tied to MAX_REPORTED_LINES and
    // change with it.
    for (int i = 0; i < 30; ++i)
        vyk::LogMgr::get()->tracef_error("error %d\nits second line %d", i, i);

    const std::string report = FailedRunReport();
    EXPECT_TRUE(Has(report, "the errors of this run (the last 40 lines; the log has them all):\n"
                            "  error 10\n  its second line 10\n"))
        << report;
    EXPECT_FALSE(Has(report, "its second line 9\n")) << report;
    EXPECT_TRUE(Has(report, "  its second line 29\nzorvane: the whole log: ")) << report;
    // What failed, the heading, the lines, the log.
    EXPECT_EQ(LineCount(report), 3u + static_cast<size_t>(MAX_REPORTED_LINES));
}

TEST_F(RunReportTest, ARunWithoutErrorLinesOrLogStillSaysWhatFailed)
{
    G.demofile.clear();
    // The fixture's log file is still on disk, so the report's last line here comes from this flag
    // and not from a missing file.
    G.enable_traces = false;
    G.fail_run("the engine did not start");
    EXPECT_EQ(FailedRunReport(),
              "zorvane: the engine did not start: the default scene\n"
              "zorvane: the log holds no error line.\n"
              "zorvane: traces are off: no log file was written.\n");
}

// A log that could not be made (its folder missing) is not pointed to: the report says so.
TEST_F(RunReportTest, ALogFileThatIsNotThereIsNotPointedTo)
{
    G.log_filename = "/no/such/folder/_zorvane_log.txt";
    G.fail_run("the scene did not compile");
    const std::string report = FailedRunReport();
    EXPECT_FALSE(Has(report, "the whole log")) << report;
    EXPECT_TRUE(Has(report, "zorvane: no log file was written: /no/such/folder/_zorvane_log.txt "
                            "could not be made.\n"))
        << report;
}

TEST_F(RunReportTest, AnApplicationFolderThatCannotBeMadeIsSaid)
{
    testing::internal::CaptureStderr();
    ReportAppFolderNotMade("/home/me/file.txt/app", "/home/me/file.txt is not a folder");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zorvane: the application folder /home/me/file.txt/app does not exist and cannot be "
              "made: /home/me/file.txt is not a folder; the run writes no log, settings or "
              "scores.\n");
}

TEST_F(RunReportTest, TheErrorSceneStandingInForAScenesSaysSo)
{
    testing::internal::CaptureStderr();
    // The path in the message is this argument, not G.demofile, which the fixture set to another
    // scene.
    ReportErrorSceneShown("/scenes/missing.xml");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zorvane: /scenes/missing.xml: the scene could not be loaded; the error scene is "
              "shown in its place.\n"
              "zorvane: the whole log: " + log_file_ + "\n");
}

TEST_F(RunReportTest, ASceneOptionWithoutItsQuotesIsToldHowToQuoteIt)
{
    const std::string advice =
        "zorvane: quote the whole option: '/demofile=\"/path/scene.xml\"'\n"
        "zorvane: the whole log: " + log_file_ + "\n";
    struct Case {
        const char* line;
        // Empty means that nothing is printed and that the function returns false.
        std::string on_stderr;
    };
    // In the first case the report repeats the option only up to the space, without /width=64.
    const Case cases[] = {
        {"/demofile=/home/me/scene.xml /width=64 ",
         "zorvane: no scene file was named: the shell removed the quotes of "
         "/demofile=/home/me/scene.xml\n" +
             advice},
        {"/demofile= ",
         "zorvane: no scene file was named: the shell removed the quotes of /demofile=\n" +
             advice},
        {"/demofile=\"/home/me/scene.xml\" ", ""},
        // The quoted option is the one read, wherever it stands.
        {"/demofile=/a.xml /demofile=\"/b.xml\" ", ""},
        {"/width=64 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Google Test allows one stderr capture at a time, so each case starts its own and ends it
        // before the next.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReportUnquotedSceneOption(c.line), !c.on_stderr.empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.on_stderr);
    }
}

}  // namespace

}  // namespace run_report_test
