// Message boxes, log lines, the desktop's opener and the menu actions, headless. The opener is
// observed through a recording `xdg-open` placed first in PATH, which writes the arguments it
// received (each ended by a zero byte) into a file named after its pid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/messages_and_menu.h"
#include "app/structures.h"
#include "host/core/app_engine.h"
#include "platform/platform_video.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/foundation/recording_opener.h"

namespace {

// Generous bound for a loaded machine; a correct run never waits this long.
const int WAIT_STEPS = 3000;
const useconds_t WAIT_STEP_US = 10000;

size_t lines_containing(LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.lines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class ShellMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(platform::video_is_headless());
        QOZ = &engine;
    }

    void TearDown() override
    {
        QOZ = nullptr;
        G.reload_scene_request = false;
        G.load_scene_request = false;
        G.quit = false;
        G.demofile.clear();
        G.log_filename.clear();
        G.app_bundle_folder.clear();
    }

    qoz::AppEngine engine;
    LogCapture log;
};

TEST_F(ShellMessages, AHeadlessMessageBoxReturnsAndLogsItsTextOnce)
{
    OSX_MsgBox("Scene needs a newer version");
    EXPECT_EQ(lines_containing(log, "Scene needs a newer version"), 1u);
    OSX_MsgBoxf("Syntax: %s [options]", "QuillScope.app");
    EXPECT_EQ(lines_containing(log, "Syntax: QuillScope.app [options]"), 1u);
    QOZAPP_MSG_BOX(nullptr, "version %d.%d needed", 0, 23);
    EXPECT_EQ(lines_containing(log, "version 0.23 needed"), 1u);
    OSX_MsgBox(nullptr);
}

TEST_F(ShellMessages, APercentSignInAFormattedMessageStaysIntact)
{
    QOZAPP_MSG_BOX(nullptr, "%s", "loaded 100% of %d");
    EXPECT_EQ(lines_containing(log, "loaded 100% of %d"), 1u);
    OSX_Log("50% %s");
    EXPECT_EQ(lines_containing(log, "50% %s"), 1u);
    OSX_Log(nullptr);
}

TEST_F(ShellMessages, TheErrorBoxOnlyLogsAnError)
{
    QOZAPP_MSG_BOX_ERROR(nullptr, "window %s failed", "win3d01");
    EXPECT_EQ(lines_containing(log, "window win3d01 failed"), 1u);
}

// The console log is the system's: the user's terminal keeps what the user has to act on.
TEST_F(ShellMessages, LogfWritesTheLogAndLeavesTheTerminalAlone)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    OSX_Logf("start-up %d", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines_containing(log, "start-up 7"), 1u);
}

TEST_F(ShellMessages, RequestsArePostedForTheMainLoopAndTheOpenPanelIsNotAvailable)
{
    ReloadSceneFile_OSX();
    EXPECT_TRUE(G.reload_scene_request);
    G.demofile = "kept.xml";
    LoadSceneFile_OSX();
    EXPECT_FALSE(G.load_scene_request);
    EXPECT_EQ(G.demofile, "kept.xml");
    EXPECT_EQ(lines_containing(log, "not available"), 1u);
    QOZAPP_PostQuiMessage();
    EXPECT_TRUE(G.quit);
}

TEST_F(ShellMessages, TheHomeFolderIsHome)
{
    const char* home = getenv("HOME");
    EXPECT_STREQ(OSX_GetHomeDirectory(), home ? home : "");
}

class ShellOpener : public ShellMessages {
protected:
    // The opener's arguments of its next run, in order; empty when it never ran.
    std::vector<std::string> arguments_of_next_run() { return opener.take_next_run(); }
    std::vector<std::string> records() const { return opener.records(); }

    RecordingOpener opener;
    // Paths of the tests' own, with quotes, semicolons and blanks in them.
    const std::string dir_ = opener.folder();
};

TEST_F(ShellOpener, APathWithQuotesSemicolonsAndBlanksReachesTheOpenerAsOneArgument)
{
    const std::string path = dir_ + "/it's; a `log` $(id) file.txt";
    EXPECT_TRUE(OpenUrl(path.c_str()));
    EXPECT_EQ(arguments_of_next_run(), std::vector<std::string>{path});
}

TEST_F(ShellOpener, TheMenuActionsOpenTheLogTheToolsAndThePages)
{
    G.log_filename = dir_ + "/_zorvane_log 'x'.txt";
    DisplayLogFile_OSX();
    EXPECT_EQ(arguments_of_next_run(), std::vector<std::string>{G.log_filename});

    G.app_bundle_folder = dir_ + "/my app's folder";
    Launch_Network_GLSL_LiveUpdater();
    EXPECT_EQ(arguments_of_next_run(),
              std::vector<std::string>{G.app_bundle_folder + "/nettools/brisvel_glsl.app"});
    Launch_Network_Scripting_LiveUpdater();
    EXPECT_EQ(arguments_of_next_run(),
              std::vector<std::string>{G.app_bundle_folder + "/nettools/brisvel_lua_python.app"});

    DisplayOnlineHelp_OSX();
    std::vector<std::string> arguments = arguments_of_next_run();
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0].rfind("https://", 0), 0u);
    Display_Homepage();
    arguments = arguments_of_next_run();
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0].rfind("https://", 0), 0u);
}

TEST_F(ShellOpener, AnEmptyOrMissingTextRunsNothingAndAnswersFalse)
{
    EXPECT_FALSE(OpenUrl(""));
    EXPECT_FALSE(OpenUrl(nullptr));
    // Without a log path the action names no file and opens nothing.
    DisplayLogFile_OSX();
    // The opener starts before its call returns: a run of the action would be a second record.
    EXPECT_TRUE(OpenUrl("https://example.com/marker"));
    EXPECT_EQ(arguments_of_next_run(), std::vector<std::string>{"https://example.com/marker"});
    EXPECT_TRUE(records().empty());
}

}  // namespace
