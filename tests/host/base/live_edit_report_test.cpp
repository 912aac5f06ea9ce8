// The report of a live edit: the failure's one line on standard error, with the error's first
// line made safe for a terminal, and the success's one line in the log.
#include "host/base/live_edit_report.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/core/base/log_capture.h"

namespace live_edit_report_test {

namespace {

using qoz::LiveEditReport;

TEST(LiveEditReportTest, TheFirstLineWithTextIsTheOneReported)
{
    struct Case {
        const char* what;
        const char* error;
        std::string line;
    };
    const Case cases[] = {
        {"one line", "0:3(12): error: `x' undeclared", "0:3(12): error: `x' undeclared"},
        {"several lines", "error: first\nerror: second\n", "error: first"},
        {"blank lines and blanks around", "\n  \r\n\t error: late \r\nmore", "error: late"},
        {"control characters", "bad \x1b[2J name\x07", "bad \\x1B[2J name\\x07"},
        {"a C1 control and bytes that are no UTF-8", "near '\xc2\x9b" "2J' \xff\xfe end",
         "near '\\xC2\\x9B2J' \\xFF\\xFE end"},
        {"a tab inside the line", "error:\tnear", "error:\\tnear"},
        {"no text", "\n \n", "no reason was given"},
        {"null", nullptr, "no reason was given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LiveEditReport::first_line(c.error), c.line);
    }
}

TEST(LiveEditReportTest, AFailureIsOneLineOnStandardErrorAndASuccessOneInTheLog)
{
    LogCapture log;
    testing::internal::CaptureStderr();
    LiveEditReport::failed("/scenes/wave.frag", "0:5(1): error: syntax error\n0:6(1): more\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zorvane: live edit of /scenes/wave.frag failed: 0:5(1): error: syntax error\n");
    EXPECT_TRUE(log.lines().empty());

    testing::internal::CaptureStderr();
    LiveEditReport::applied("script frame");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // An information line, behind the blank the host's information lines have.
    EXPECT_EQ(log.lines(), std::vector<std::string>({" Live edit of script frame applied."}));

    // A file's name may hold any byte: it stays on the one line.
    log.clear();
    testing::internal::CaptureStderr();
    LiveEditReport::failed("/scenes/a\nb\x1b[2J.frag", "error");
    LiveEditReport::applied("/scenes/a\nb.frag");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zorvane: live edit of /scenes/a\\nb\\x1B[2J.frag failed: error\n");
    EXPECT_EQ(log.lines(), std::vector<std::string>({" Live edit of /scenes/a\\nb.frag applied."}));
}

// A render thread's frame holds its success lines until the frame is out; a failure is told at
// once, and another thread's lines are not held.
TEST(LiveEditReportTest, AFramesSuccessLinesAreWrittenWhenTheFrameIsOut)
{
    LogCapture log;
    testing::internal::CaptureStderr();
    {
        const LiveEditReport::HeldDuringFrame frame;
        LiveEditReport::applied("/scenes/wave.frag");
        LiveEditReport::applied("script\nframe");
        LiveEditReport::failed("/scenes/bad.frag", "error: here");
        std::thread([] { LiveEditReport::applied("script other"); }).join();
        EXPECT_EQ(log.lines(), std::vector<std::string>({" Live edit of script other applied."}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "zorvane: live edit of /scenes/bad.frag failed: error: here\n");
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>({" Live edit of script other applied.",
                                                     " Live edit of /scenes/wave.frag applied.",
                                                     " Live edit of script\\nframe applied."}));
    // The next frame starts with nothing held.
    log.clear();
    { const LiveEditReport::HeldDuringFrame frame; }
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace

}  // namespace live_edit_report_test
