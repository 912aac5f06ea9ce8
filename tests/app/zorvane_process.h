// The program zorvane as a child process of a test, headless, in an application folder that is
// also its working folder unless another is given (ZORVANE_APP_DIR may name another application
// folder, the test folder then holding only the output files): a clean environment names only
// that folder
// (and passes on the sanitizers' settings of the test run, Python's allocator among them), and
// the program's standard output goes to stdout.txt there. Its standard error goes to stderr.txt
// there when the test reads it, and else stays the test's, where the checkers' reports are seen.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/scene_fixtures.h"

namespace apptest {

class ZorvaneProcess {
public:
    // `replaced` holds variables ("NAME=value") that replace the test run's of that name.
    ZorvaneProcess(const AppFolder& folder, const std::vector<std::string>& arguments,
                   const std::string& working_folder = "", bool capture_stderr = false,
                   const std::string& app_dir = "",
                   const std::vector<std::string>& replaced = {})
    {
        std::vector<std::string> words{ZORVANE_PROGRAM, "/no_online_check"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = {"ZORVANE_APP_DIR=" +
                                                  (app_dir.empty() ? folder.path() : app_dir),
                                              "PATH=/usr/bin:/bin", "HOME=" + folder.path(),
                                              "SDL_VIDEODRIVER=offscreen"};
        // PYTHONMALLOC: the embedded Python's blocks go through malloc, where the address
        // checker sees them.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS",
                                 "PYTHONMALLOC"}) {
            if (const char* value = std::getenv(name))
                variables.push_back(std::string(name) + "=" + value);
        }
        for (const std::string& variable : replaced) {
            const std::string name = variable.substr(0, variable.find('=') + 1);
            variables.erase(std::remove_if(variables.begin(), variables.end(),
                                           [&name](const std::string& kept) {
                                               return kept.compare(0, name.size(), name) == 0;
                                           }),
                            variables.end());
            variables.push_back(variable);
        }
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);

        const std::string out_path = folder.file("stdout.txt");
        const std::string error_path = folder.file("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (capture_stderr)
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // What the program writes into its working folder (the GUI's window layout) stays in the
        // test's folder, out of the build tree.
        posix_spawn_file_actions_addchdir_np(
            &actions, working_folder.empty() ? folder.path().c_str() : working_folder.c_str());
        started_ = posix_spawn(&pid_, ZORVANE_PROGRAM, &actions, nullptr, argv.data(),
                               environment.data()) == 0;
        if (!started_)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    // A program still running when the test ends is killed: a fault must not outlive the test.
    ~ZorvaneProcess() { kill_now(); }
    ZorvaneProcess(const ZorvaneProcess&) = delete;
    ZorvaneProcess& operator=(const ZorvaneProcess&) = delete;

    bool started() const { return started_; }
    pid_t pid() const { return pid_; }

    // Without waiting: whether the program has ended, and then its exit code (-1 when it did
    // not exit by itself).
    bool ended(int* exit_code)
    {
        int status = 0;
        if (pid_ != 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        *exit_code = exit_code_;
        return pid_ == 0;
    }

    // Asks the program to end, as a user's signal would.
    void terminate()
    {
        if (pid_ != 0)
            kill(pid_, SIGTERM);
    }

    void kill_now()
    {
        if (pid_ == 0)
            return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    // Waits for the program's end and answers its exit code (-1 when it did not exit by
    // itself). A run that outlasts the generous bound is killed and fails the test, so that a
    // fault cannot hang the test program.
    int wait_for_end()
    {
        int exit_code = -1;
        for (int step = 0; step < 12000; ++step) {
            if (ended(&exit_code))
                return exit_code;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill_now();
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

private:
    bool started_ = false;
    // 0 once the program has ended, or when it never started.
    pid_t pid_ = 0;
    int exit_code_ = -1;
};

}  // namespace apptest
