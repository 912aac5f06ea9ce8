// A benchmark's child process: the program started with its arguments in the parent's
// environment plus the given variables, its standard output copied into a file as it comes,
// the wall time from the start to the exit and, when asked, to the arrival of a line of its
// output; its processor time and its peak resident memory.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class BenchProcess {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
        // NAME=value entries that replace the parent's of the same name.
        std::vector<std::string> variables;
        std::string stdout_path;
        // Empty: the parent's standard error.
        std::string stderr_path;
        // When not empty, the moment the child's output first holds this text is timed.
        std::string marker;
        // A run that passes this time, counted from its start, is killed.
        double time_limit_seconds = 60.0;
    };

    struct Result {
        // -1 when the program could not start, was killed or did not end in time.
        int exit_code = -1;
        // From the start to the exit.
        double seconds = 0.0;
        // From the start to the arrival of the marker; negative when it never came.
        double marker_seconds = -1.0;
        // Processor time of all its threads, user and system.
        double cpu_seconds = 0.0;
        // The most resident memory the process ever had.
        double peak_resident_mib = 0.0;
    };

    // Starts the program, and wait() waits for its end; run() does both.
    explicit BenchProcess(const Launch& launch);
    ~BenchProcess();
    BenchProcess(const BenchProcess&) = delete;
    BenchProcess& operator=(const BenchProcess&) = delete;

    bool started() const { return child_ > 0; }
    Result wait();

    static Result run(const Launch& launch);

    // The folder of the running executable, where its neighbours are.
    static std::string executable_folder();
    // The path of a program found in the folders of PATH; empty when there is none.
    static std::string find_in_path(const std::string& name);

private:
    using Clock = std::chrono::steady_clock;

    Launch launch_;
    Clock::time_point start_;
    pid_t child_ = 0;
    int output_ = -1;
    std::atomic<bool> child_ended_{false};
    double marker_seconds_ = -1.0;
    std::thread copier_;
    bool waited_ = false;
};

}  // namespace bench
