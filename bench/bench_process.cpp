#include "bench/bench_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

std::string name_of(const std::string& variable) { return variable.substr(0, variable.find('=')); }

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

std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> result;
    for (std::string& word : words)
        result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

BenchProcess::Result BenchProcess::run(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& variables,
                                       const std::string& stdout_path)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = environment_with(variables);
    std::vector<char*> argv = pointers(words);
    std::vector<char*> envp = pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Result result;
    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(),
                                    envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    // The wait blocks, so that the parent takes no time from the child it measures; a
    // watchdog kills a child that hangs.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool killed = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> guard(lock);
        if (!ended.wait_for(guard, std::chrono::duration<double>(TIME_LIMIT_SECONDS),
                            [&] { return done; })) {
            kill(child, SIGKILL);
            killed = true;
        }
    });
    int status = 0;
    const pid_t waited = waitpid(child, &status, 0);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    ended.notify_one();
    watchdog.join();
    if (waited != child || killed)
        return result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string BenchProcess::executable_folder()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string whole(path, static_cast<size_t>(length));
    return whole.substr(0, whole.find_last_of('/'));
}

}  // namespace bench
