// Start-up and shutdown of the host program: the program zorvane run as a child process in a
// temporary application folder, zorvane_main in a child of the test, and the adjustments
// that start-up makes to the settings.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main.h"
#include "app/parse_command_line.h"
#include "app/structures.h"
#include "platform/platform_tasks.h"
#include "tests/app/fresh_globals.h"
#include "tests/support/names_not_files.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string LastLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::string::size_type newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string OwnFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    const std::string exe(path, static_cast<size_t>(length));
    return exe.substr(0, exe.find_last_of('/'));
}

// A temporary application folder, removed with what start-up wrote into it.
class AppFolder {
public:
    AppFolder()
    {
        char pattern[] = "/tmp/zorvane_app_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~AppFolder()
    {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + "/" + name; }
    std::string log() const { return ReadFile(file("_zorvane_log.txt")); }

private:
    std::string path_;
};

// The scene that the first turn of the event loop loads when the quit request comes later: the
// built-in one needs script libraries that a test run may lack.
void WriteDefaultScene(const AppFolder& folder)
{
    std::ofstream(folder.file("default.xml"))
        << "<quill_scope><window name=\"w\" width=\"64\" height=\"64\" /></quill_scope>";
    std::ofstream(folder.file("init0.xml")) << "<zorvane_init default_scene=\"default.xml\" />";
}

struct ProgramRun {
    int exit_code = -1;
    std::string out;
    // Only with capture_stderr; else standard error stays the test's.
    std::string err;
};

// Runs the program with a clean environment that names only the application folder; argv0
// is what the program is told its path is.
// Runs the program to its end. A run that would go on until asked to stop is sent SIGTERM
// once its log shows it started up.
ProgramRun RunZorvane(const AppFolder& folder, const std::string& argv0,
                      const std::vector<std::string>& arguments, bool stop_when_started = false,
                      bool capture_stderr = false)
{
    ProgramRun run;
    const std::string out_path = folder.file("stdout.txt");
    const std::string err_path = folder.file("stderr.txt");
    std::vector<std::string> words{argv0};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string app_dir = "ZORVANE_APP_DIR=" + folder.path();
    std::string path = "PATH=/usr/bin:/bin";
    std::string home = "HOME=" + folder.path();
    char* environment[] = {app_dir.data(), path.data(), home.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (capture_stderr)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, ZORVANE_PROGRAM, &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    if (stop_when_started) {
        const auto started = [&folder] {
            return folder.log().find("is starting up...") != std::string::npos;
        };
        for (int step = 0; step < 3000 && !started(); ++step)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(child, SIGTERM);
    }
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exit_code = WEXITSTATUS(status);
    run.out = ReadFile(out_path);
    if (capture_stderr)
        run.err = ReadFile(err_path);
    return run;
}

TEST(ZorvaneProgram, HelpPrintsShutsDownAndWritesConf)
{
    AppFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const ProgramRun run = RunZorvane(folder, ZORVANE_PROGRAM, {"/help"});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("Syntax: QuillScope.app [options]"), std::string::npos);
    const std::string log = folder.log();
    EXPECT_EQ(log.find("Plugins search path"), std::string::npos);
    EXPECT_NE(log.find("Zorvane is starting up..."), std::string::npos);
    // The platform line names the running kernel rather than an empty macOS release.
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_NE(log.find(std::string("SW platform type: Linux ") + names.release), std::string::npos);
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
    EXPECT_TRUE(FileExists(folder.file("conf.xml")));
    // No version server set: one line, and the check goes nowhere.
    EXPECT_NE(log.find("[CHECKVERSION] No version server set"), std::string::npos);
    EXPECT_EQ(log.find("Unable to connect"), std::string::npos);
}

// The settings files are read before the log opens, which they may name: their errors are
// logged once it is open and said on standard error, and the run goes on without them. A
// folder without settings files is the usual case and no error.
TEST(ZorvaneProgram, BrokenSettingsFilesAreLoggedAndToldOnStandardError)
{
    AppFolder folder;
    std::ofstream(folder.file("init0.xml")) << "<zorvane_init width=\"12\"";
    std::ofstream(folder.file("conf.xml")) << "<other_root />";
    const ProgramRun run = RunZorvane(folder, ZORVANE_PROGRAM, {"/help"}, false, true);

    EXPECT_EQ(run.exit_code, 0);
    const std::string log = folder.log();
    const std::string conf_error =
        "XML config file parser - root element must be <quillscope_config>. Loading aborted.";
    const std::string init0_error = "XML init0 file parser ERROR - ";
    const size_t started = log.find("Zorvane is starting up...");
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_NE(log.find(conf_error, started), std::string::npos) << log;
    EXPECT_NE(log.find(init0_error, started), std::string::npos) << log;
    EXPECT_NE(run.err.find("zorvane: a settings file was not applied: " + conf_error),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("zorvane: a settings file was not applied: " + init0_error),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("zorvane: the whole log: " + folder.file("_zorvane_log.txt")),
              std::string::npos)
        << run.err;

    AppFolder fresh;
    const ProgramRun clean = RunZorvane(fresh, ZORVANE_PROGRAM, {"/help"}, false, true);
    EXPECT_EQ(clean.exit_code, 0);
    EXPECT_EQ(clean.err.find("settings file"), std::string::npos) << clean.err;
}

TEST(ZorvaneProgram, HelpInsideAnotherArgumentCounts)
{
    AppFolder folder;
    const ProgramRun run = RunZorvane(folder, ZORVANE_PROGRAM, {"/width=800/help"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("Syntax: QuillScope.app [options]"), std::string::npos);
    EXPECT_EQ(folder.log().find("Plugins search path"), std::string::npos);
}

// A version server on 127.0.0.1 that answers one request with the given text and closes.
class OneAnswerServer {
public:
    explicit OneAnswerServer(std::string answer) : answer_(std::move(answer))
    {
        listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listen_fd_, 4) != 0 ||
            getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~OneAnswerServer()
    {
        if (thread_.joinable())
            thread_.join();
        if (listen_fd_ >= 0)
            close(listen_fd_);
    }
    int port() const { return port_; }

private:
    void serve()
    {
        // Bounded so that a program that never asks cannot hang the test.
        pollfd entry{listen_fd_, POLLIN, 0};
        if (poll(&entry, 1, 30000) != 1)
            return;
        const int client = accept(listen_fd_, nullptr, nullptr);
        if (client < 0)
            return;
        std::string request;
        char buffer[512];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        close(client);
    }

    std::string answer_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(ZorvaneProgram, VersionServerNamingThisVersionLogsUpToDate)
{
    AppFolder folder;
    OneAnswerServer server("HTTP/1.0 200 OK\r\n\r\n[0.22.1.0]");
    ASSERT_GT(server.port(), 0);
    std::ofstream(folder.file("init0.xml"))
        << "<zorvane_init version_check_host=\"127.0.0.1\" version_check_port=\""
        << server.port() << "\" />";
    const ProgramRun run = RunZorvane(folder, ZORVANE_PROGRAM, {"/help"});
    EXPECT_EQ(run.exit_code, 0);
    const std::string log = folder.log();
    EXPECT_NE(log.find("[CHECKVERSION] Your version of Zorvane is up to date"), std::string::npos);
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
}

// The program path is not searched for options: installed under folders named help and
// benchmark, the program neither shows the help nor benchmarks.
TEST(ZorvaneProgram, ProgramPathSetsNoOption)
{
    AppFolder folder;
    WriteDefaultScene(folder);
    // Without /help the program runs until SIGTERM, which ends it cleanly.
    const ProgramRun run = RunZorvane(folder, "bin/help/benchmark/zorvane", {}, true);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("Syntax: QuillScope.app"), std::string::npos);
    const std::string log = folder.log();
    EXPECT_NE(log.find("Plugins search path"), std::string::npos);
    // The log still shows the whole command line, program path included.
    EXPECT_NE(log.find("Command line: bin/help/benchmark/zorvane "), std::string::npos);
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
}

// The joined line has no fixed size: a long argument reaches the log whole.
TEST(ZorvaneProgram, LongCommandLineIsKeptWhole)
{
    AppFolder folder;
    const std::string long_option = "/demofile=" + std::string(3000, 'x') + ".xml";
    const ProgramRun run = RunZorvane(folder, ZORVANE_PROGRAM, {long_option, "/help"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(folder.log().find(long_option + " /help "), std::string::npos);
}

TEST(ZorvaneProgram, LogSuffixNamesTheLog)
{
    AppFolder folder;
    const ProgramRun run = RunZorvane(folder, ZORVANE_PROGRAM, {"/help", "/logfile_suffix=_b"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(FileExists(folder.file("_zorvane_log_b.txt")));
    EXPECT_FALSE(FileExists(folder.file("_zorvane_log.txt")));
}

// The program's own files in the application folder, named by a named pipe or a device (a link
// to /dev/null): a run neither waits on the pipe nor writes over either, and says why in its
// log; with traces off it removes neither as a last run's log.
TEST(ZorvaneProgram, ItsFilesAreNeverWrittenOverWhatIsNoRegularFile)
{
    AppFolder folder;
    const std::string init_log = folder.file("_scene_init_log.txt");
    const std::string conf = folder.file("conf.xml");
    ASSERT_EQ(mkfifo(init_log.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", conf.c_str()), 0);
    const NameInPlace pipe{"named pipe", "_scene_init_log.txt", init_log, true,
                           "a named pipe, not a file"};
    ProgramRun run;
    EXPECT_TRUE(returns_without_waiting(pipe, [&] {
        run = RunZorvane(folder, ZORVANE_PROGRAM, {"/help"}, false, true);
    }));
    EXPECT_EQ(run.exit_code, 0);
    struct stat info;
    ASSERT_EQ(lstat(init_log.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(conf.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    const std::string log = folder.log();
    EXPECT_NE(log.find("Scene initialisation log " + init_log +
                       " could not be written: a named pipe, not a file."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Configuration file " + conf +
                       " could not be written: a device, not a file."),
              std::string::npos)
        << log;

    std::ofstream(folder.file("init0.xml")) << "<zorvane_init enable_traces=\"0\" />";
    std::remove(folder.file("_zorvane_log.txt").c_str());
    ASSERT_EQ(mkfifo(folder.file("_zorvane_log.txt").c_str(), 0600), 0);
    EXPECT_TRUE(returns_without_waiting(pipe, [&] {
        run = RunZorvane(folder, ZORVANE_PROGRAM, {"/help"}, false, true);
    }));
    EXPECT_EQ(run.exit_code, 0);
    for (const std::string& name : {init_log, folder.file("_zorvane_log.txt")}) {
        ASSERT_EQ(lstat(name.c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << name;
    }
}

// Runs zorvane_main; another thread asks its event pump to end with a task posted to the main
// thread, as soon as the pump's thread serves tasks.
[[noreturn]] void RunMainAndExit()
{
    std::thread([] {
        while (!platform::run_on_video_thread("quit", [] { G.quit = true; }))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }).detach();
    char program[] = "zorvane";
    char option[] = "/noload_plugin_python27";
    char* argv[] = {program, option, nullptr};
    std::exit(zorvane_main(2, argv));
}

// zorvane_main in a child of the test: the plug-ins are looked for beside the executable,
// whatever ZORVANE_APP_DIR says, the event pump runs until its quit task, and the run ends
// with a clean shutdown.
TEST(ZorvaneMainDeathTest, RunLoadsPluginsFromTheExecutableFolder)
{
    AppFolder folder;
    WriteDefaultScene(folder);
    setenv("ZORVANE_APP_DIR", folder.path().c_str(), 1);
    EXPECT_EXIT(RunMainAndExit(), ::testing::ExitedWithCode(0), "");
    unsetenv("ZORVANE_APP_DIR");

    const std::string log = folder.log();
    EXPECT_NE(log.find("Plugins search path: " + OwnFolder() + "/;"), std::string::npos);
    EXPECT_NE(log.find("App bundle folder: " + folder.path()), std::string::npos);
    EXPECT_NE(log.find("App exe folder: " + OwnFolder()), std::string::npos);
    EXPECT_NE(log.find("Scripting libs directory: " + folder.path() + "/libs/"),
              std::string::npos);
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
    EXPECT_TRUE(FileExists(folder.file("conf.xml")));
}

// ---- Start-up adjustments of the settings ----

class StartupSettings : public FreshGlobals {};

TEST_F(StartupSettings, RelativeScenePathsMoveIntoTheAppFolder)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"scenes/demo.xml", "/Apps/scenes/demo.xml"},
        {"/tmp/demo.xml", "/tmp/demo.xml"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        reset_globals();
        G.app_bundle_folder = "/Apps";
        G.demofile = c.value;
        G.default_scene = c.value;
        G.error_scene = c.value;
        QOZ_APP_Make_Scene_Paths_Absolute();
        EXPECT_EQ(G.demofile, c.expected);
        EXPECT_EQ(G.default_scene, c.expected);
        EXPECT_EQ(G.error_scene, c.expected);
    }
}

TEST_F(StartupSettings, ScenePathsFollowEachTheirOwnValue)
{
    G.app_bundle_folder = "/Apps";
    G.demofile = "a.xml";
    G.default_scene = "/b.xml";
    G.error_scene = "c/e.xml";
    QOZ_APP_Make_Scene_Paths_Absolute();
    EXPECT_EQ(G.demofile, "/Apps/a.xml");
    EXPECT_EQ(G.default_scene, "/b.xml");
    EXPECT_EQ(G.error_scene, "/Apps/c/e.xml");
}

TEST_F(StartupSettings, LogNamesCarryTheSuffix)
{
    G.app_bundle_folder = "/Apps";
    QOZ_APP_Init_Log_Filenames();
    EXPECT_EQ(G.log_filename, "/Apps/_zorvane_log.txt");
    EXPECT_EQ(G.scene_init_log_filename, "/Apps/_scene_init_log.txt");

    ParseCommandLine("/logfile_suffix=_b ");
    QOZ_APP_Init_Log_Filenames();
    EXPECT_EQ(G.log_filename, "/Apps/_zorvane_log_b.txt");
    EXPECT_EQ(G.scene_init_log_filename, "/Apps/_scene_init_log_b.txt");
}

TEST_F(StartupSettings, GLInfoModeWinsOverFullscreenButKeepsTheAskedSize)
{
    ParseCommandLine("/glinfo /fullscreen /width=800 /height=600 ");
    ASSERT_TRUE(G.fullscreen);
    QOZ_APP_Apply_GLInfo_Mode();
    EXPECT_FALSE(G.fullscreen);
    EXPECT_EQ(G.window_width, 512);
    EXPECT_EQ(G.window_height, 256);
    EXPECT_EQ(G.width, 800);
    EXPECT_EQ(G.height, 600);
}

TEST_F(StartupSettings, WithoutGLInfoNothingChanges)
{
    ParseCommandLine("/fullscreen ");
    QOZ_APP_Apply_GLInfo_Mode();
    EXPECT_TRUE(G.fullscreen);
    EXPECT_EQ(G.window_width, 640);
    EXPECT_EQ(G.window_height, 480);
}

TEST_F(StartupSettings, AppFolderIsTheOverrideOrTheExecutableFolder)
{
    struct Case {
        const char* app_dir;  // null: unset
        std::string expected_bundle;
    };
    const Case cases[] = {
        {nullptr, OwnFolder()},
        {"", OwnFolder()},
        {"/tmp/zorvane_here/", "/tmp/zorvane_here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app_dir ? c.app_dir : "(unset)");
        if (c.app_dir)
            setenv("ZORVANE_APP_DIR", c.app_dir, 1);
        else
            unsetenv("ZORVANE_APP_DIR");
        EXPECT_TRUE(QOZ_APP_Init_App_Paths_OSX());
        EXPECT_EQ(G.app_bundle_folder, c.expected_bundle);
        EXPECT_EQ(G.app_exe_folder, OwnFolder());
    }
    unsetenv("ZORVANE_APP_DIR");
}

}  // namespace
