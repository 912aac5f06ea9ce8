/*
 * Spawns a program with its standard output on a pipe and measures it with two helper threads. The
 * constructor starts the child and a copier thread that drains the pipe; wait() blocks until the
 * child is reaped while a watchdog thread enforces the time limit, then tells the copier that the
 * child has ended, joins it and fills the result. The copier and wait() share the ended flag and
 * the marker's time, and the join is what makes that time ready to read. A start that fails leaves
 * the object unstarted, and wait() then returns a default result.
 */
#include "bench/bench_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// How long the output copy waits for more once the child has ended: a process the child left
// behind may hold the pipe open.
constexpr int IDLE_POLL_MS = 100;

std::string name_of(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// With PATH=/bin inherited and PATH=/opt given, the inherited entry is dropped and the given one
// appended, so the child sees one PATH.
std::vector<std::string> environment_with(const std::vector<std::string>& variables)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        bool replaced = false;
        for (const std::string& own : variables)
            replaced = replaced || name_of(own) == name_of(variable);
        if (!replaced)
            result.push_back(variable);
    }
    result.insert(result.end(), variables.begin(), variables.end());
    return result;
}

// The pointers lead into the strings' own buffers, so the vector must outlive the result and stay
// unchanged. The null at the end is what the exec family needs to find the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> result;
    for (std::string& word : words)
        result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// The child's standard output is the pipe's writing end.
bool spawn(const BenchProcess::Launch& launch, int output, pid_t* child)
{
    std::vector<std::string> words{launch.program};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> environment = environment_with(launch.variables);
    std::vector<char*> argv = pointers(words);
    std::vector<char*> envp = pointers(environment);

    // Both pipe ends are close-on-exec; the copy that dup2 makes is not, so the child keeps the
    // pipe as its standard output alone.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (!launch.stderr_path.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, launch.stderr_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(child, launch.program.c_str(), &actions, nullptr,
                                    argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0;
}

// Copies the output into the launch's file as it comes, and notes when the marker arrives.
void copy_output(int input, const BenchProcess::Launch& launch, Clock::time_point start,
                 const std::atomic<bool>& child_ended, double* marker_seconds)
{
    std::ofstream out(launch.stdout_path, std::ios::binary);
    const std::string& marker = launch.marker;
    std::string tail;
    char buffer[4096];
    for (;;) {
        pollfd ready{input, POLLIN, 0};
        const int polled = poll(&ready, 1, IDLE_POLL_MS);
        if (polled < 0 && errno == EINTR)
            continue;
        // A quiet interval ends the copy only after the child has ended; before that it is just a
        // pause in the output.
        if (polled == 0 && !child_ended)
            continue;
        const ssize_t count = polled > 0 ? read(input, buffer, sizeof buffer) : 0;
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        const Clock::time_point now = Clock::now();
        out.write(buffer, count);
        if (marker.empty() || *marker_seconds >= 0.0)
            continue;
        // The tail keeps the last marker-length bytes, so a marker split between two reads is
        // still found: for "ready", a read ending in "rea" leaves those bytes for the "dy" of the
        // next.
        tail.append(buffer, static_cast<size_t>(count));
        if (tail.find(marker) != std::string::npos)
            *marker_seconds = std::chrono::duration<double>(now - start).count();
        else if (tail.size() > marker.size())
            tail.erase(0, tail.size() - marker.size());
    }
}

// Waits for the child; a watchdog kills it once the time limit is reached. False when it was
// killed or could not be waited for.
bool wait_within_limit(pid_t child, Clock::time_point limit, int* status, rusage* usage)
{
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool killed = false;
    // The wait blocks, so that the parent takes no time from the child it measures.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> guard(lock);
        // The result is false only when the limit passes with done still unset, so a child that
        // ends in time wakes the watchdog without a kill.
        if (!ended.wait_until(guard, limit, [&] { return done; })) {
            kill(child, SIGKILL);
            killed = true;
        }
    });
    const pid_t waited = wait4(child, status, 0, usage);
    {
        // Set under the lock, so the change cannot fall between the watchdog's check of done and
        // its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    ended.notify_one();
    // After the join nothing writes killed any more, so it is read below without the lock.
    watchdog.join();
    return waited == child && !killed;
}

}  // namespace

BenchProcess::BenchProcess(const Launch& launch) : launch_(launch)
{
    int output[2] = {-1, -1};
    if (pipe2(output, O_CLOEXEC) != 0)
        return;
    // Taken before the spawn, so the measured times include creating the process.
    start_ = Clock::now();
    pid_t child = 0;
    const bool spawned = spawn(launch_, output[1], &child);
    // The parent must give up its writing end, or the copier would never see the end of the
    // output.
    close(output[1]);
    if (!spawned) {
        close(output[0]);
        return;
    }
    child_ = child;
    output_ = output[0];
    copier_ = std::thread(
        [this] { copy_output(output_, launch_, start_, child_ended_, &marker_seconds_); });
}

// Destroying a joinable thread terminates the program, so a child nobody waited for is waited for
// here, which can block up to the time limit.
BenchProcess::~BenchProcess()
{
    if (started() && !waited_)
        wait();
}

BenchProcess::Result BenchProcess::wait()
{
    Result result;
    if (!started() || waited_)
        return result;
    waited_ = true;
    int status = 0;
    rusage usage{};
    const Clock::time_point limit =
        start_ + std::chrono::duration_cast<Clock::duration>(
                     std::chrono::duration<double>(launch_.time_limit_seconds));
    const bool waited = wait_within_limit(child_, limit, &status, &usage);
    // Read before the copier is joined, so its idle wait does not count as the child's run time.
    result.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    // Must come before the join: if a descendant still holds the pipe open, the copier stops only
    // once it sees this flag.
    child_ended_ = true;
    copier_.join();
    close(output_);
    result.marker_seconds = marker_seconds_;
    result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // ru_maxrss counts kibibytes.
    result.peak_resident_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (waited)
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

BenchProcess::Result BenchProcess::run(const Launch& launch)
{
    BenchProcess process(launch);
    return process.wait();
}

std::string BenchProcess::executable_folder()
{
    char path[PATH_MAX] = {};
    // readlink adds no terminating null, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string whole(path, static_cast<size_t>(length));
    return whole.substr(0, whole.find_last_of('/'));
}

std::string BenchProcess::find_in_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t begin = 0;
    // For "/a:/b" the search tries "/a", then "/b", and stops as begin passes the length of 5.
    // Empty entries are skipped.
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(begin, end - begin) + "/" + name;
        if (end > begin && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return "";
}

}  // namespace bench
