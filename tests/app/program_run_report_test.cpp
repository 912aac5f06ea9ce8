// What a run of the program leaves where its user looks, run as a child process: a log that is
// this run's whatever its trace level, an application folder that is made or said to be
// impossible (never a pointer to a log that is not there), and a terminal that carries what the
// user must act on and not the start-up's console line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"

namespace program_run_report_test {

namespace {

using apptest::AppFolder;
using apptest::ClearFrame;
using apptest::ReadFile;
using apptest::Scene;
using apptest::Window;
using apptest::ZorvaneProcess;

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

struct ProgramRun {
    int exit_code = -1;
    std::string err;
};

// Runs the program to its end with its standard error captured; `app_dir`, when given, is the
// application folder in place of the test's folder.
ProgramRun RunZorvane(const AppFolder& folder, const std::vector<std::string>& arguments,
               const std::string& app_dir = "")
{
    ProgramRun run;
    ZorvaneProcess program(folder, arguments, "", true, app_dir);
    if (!program.started())
        return run;
    run.exit_code = program.wait_for_end();
    run.err = ReadFile(folder.file("stderr.txt"));
    return run;
}

// A scene whose start fails at once: its texture's file is not there.
std::string FailingScene(const AppFolder& folder)
{
    return folder.write("scene.xml",
                        Scene(Window("win", "Failing") +
                              "<texture name=\"absent\" filename=\"absent.png\" />\n" +
                              ClearFrame()));
}

std::string DemoFile(const std::string& path) { return "/demofile=\"" + path + "\""; }

// A trace level that lets no line through, or no traces at all: the last run's logs must not
// read as this run's.
TEST(ZorvaneRunReport, EveryRunReplacesTheLastRunsLog)
{
    struct Case {
        const char* option;
        bool log_file;
    };
    const Case cases[] = {{"/tl=1", true}, {"/notraces", false}, {"/tl=3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        AppFolder folder;
        // The scene-initialisation log too: /help ends the run before any scene sets up.
        for (const char* name : {"_zorvane_log.txt", "_scene_init_log.txt"})
            folder.write(name, "(00:00:00) the last run's line\n");
        const ProgramRun run = RunZorvane(folder, {"/help", c.option});
        EXPECT_EQ(run.exit_code, 0);
        for (const char* name : {"_zorvane_log.txt", "_scene_init_log.txt"}) {
            const std::string log = folder.file(name);
            EXPECT_EQ(Exists(log), c.log_file) << name;
            EXPECT_FALSE(Has(ReadFile(log), "the last run's line")) << name << ": " << ReadFile(log);
        }
    }
}

// A folder that ZORVANE_APP_DIR names before it exists is made, parents and all, and holds the
// log that a failed run points to.
TEST(ZorvaneRunReport, AMissingApplicationFolderIsMadeAndHoldsTheLog)
{
    AppFolder folder;
    const std::string app_dir = folder.file("new/app");
    const ProgramRun run = RunZorvane(folder, {DemoFile(FailingScene(folder))}, app_dir);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(IsFolder(app_dir));
    const std::string log = app_dir + "/_zorvane_log.txt";
    EXPECT_TRUE(Has(ReadFile(log), "Texture absent error: loading failed.")) << ReadFile(log);
    EXPECT_TRUE(Has(run.err, "zorvane: the whole log: " + log + "\n")) << run.err;
    EXPECT_FALSE(Has(run.err, "application folder")) << run.err;
}

// No log can say that its folder cannot be made: standard error does, and the report of the
// failed run points to no log.
TEST(ZorvaneRunReport, AnApplicationFolderThatCannotBeMadeIsSaidAndNoLogIsPointedTo)
{
    AppFolder folder;
    folder.write("file.txt", "a file where a folder should be\n");
    const std::string app_dir = folder.file("file.txt/app");
    const ProgramRun run = RunZorvane(folder, {DemoFile(FailingScene(folder))}, app_dir);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(Has(run.err, "zorvane: the application folder " + app_dir +
                                 " does not exist and cannot be made: " +
                                 folder.file("file.txt") + " is not a folder;"))
        << run.err;
    EXPECT_TRUE(Has(run.err, "zorvane: the scene did not compile: ")) << run.err;
    EXPECT_FALSE(Has(run.err, "the whole log")) << run.err;
    EXPECT_TRUE(Has(run.err, "zorvane: no log file was written: " + app_dir +
                                 "/_zorvane_log.txt could not be made.\n"))
        << run.err;
}

// The kernel's release goes to the log (and the system's log): a clean run leaves the
// terminal's standard error to what the user must act on.
TEST(ZorvaneRunReport, ACleanStartWritesNothingOnStandardError)
{
    AppFolder folder;
    const std::string scene = folder.write("scene.xml", apptest::PrintingScene("clean"));
    const ProgramRun run = RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=300"});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Has(folder.log(), "Linux kern.osrelease: ")) << folder.log();
}

}  // namespace

}  // namespace program_run_report_test
