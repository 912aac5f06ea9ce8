/*
 * Runs a list of calls in child processes, so that a call that crashes or hangs costs one child
 * and not the whole sweep. supervise starts this same program again with a starting place in its
 * environment; the child picks that up in child_setting and works through the calls in run_cases,
 * writing index and phase to shared memory before each call. The parent polls that memory, kills a
 * child that stalls, reads its output to tell how it ended, and starts the next one after the
 * failing call. Errors that do not end a child reach the parent through a findings file.
 */
#include "tests/host/binding/sweep/sweep_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace sweep {

namespace {

constexpr const char* FOLDER_VARIABLE = "ZORVANE_SWEEP_FOLDER";
constexpr const char* PROGRESS_VARIABLE = "ZORVANE_SWEEP_PROGRESS_FD";
// The most a child may take to bring up its window and script host, or to make its objects.
constexpr int SETUP_SECONDS = 300;
// The bytes of a child's output read for its report: the checkers write theirs last.
constexpr std::streamoff OUTPUT_TAIL = 256 * 1024;
// The folder where a file belongs, inside the folder the calls run in.
constexpr const char* CALLS_FOLDER_NAME = "folder";
constexpr const char* FINDINGS_NAME = "findings.txt";

// ---- The checkers' settings for a child ----

// A checker's settings: those of this process, then the sweep's, which take precedence.
std::string checker_options(const char* variable, const std::string& sweeps)
{
    const char* inherited = getenv(variable);
    // An unset or empty variable gives the sweep's settings alone, without a leading colon.
    return inherited && *inherited ? std::string(inherited) + ":" + sweeps : sweeps;
}

// A single allocation past the limit is refused by the address checker and reported with the
// stack that asked for it, before a byte of it is touched; the resident limit catches what many
// smaller blocks add up to. The undefined-behaviour checker ends the child at its first report,
// whatever the run's own settings say.
std::vector<std::pair<std::string, std::string>> checker_settings(const Limits& limits)
{
    return {
        {"ASAN_OPTIONS",
         checker_options("ASAN_OPTIONS",
                         "max_allocation_size_mb=" + std::to_string(limits.allocation_mb) +
                             ":allocator_may_return_null=0:hard_rss_limit_mb=" +
                             std::to_string(limits.resident_mb))},
        {"UBSAN_OPTIONS", checker_options("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")},
    };
}

// ---- Reading a child's output ----

std::string output_tail(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return "";
    // The file was opened at its end, so the position is its size. Of a 300 KiB output the last
    // 256 KiB are read, from 44 KiB on.
    const std::streamoff size = file.tellg();
    const std::streamoff from = size > OUTPUT_TAIL ? size - OUTPUT_TAIL : 0;
    file.seekg(from);
    std::string text(static_cast<size_t>(size - from), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

bool output_says(const std::string& output, const char* text)
{
    return output.find(text) != std::string::npos;
}

// What the checkers write when a call takes too much memory, and when they find anything else.
const char* const MEMORY_REPORTS[] = {"requested allocation size", "allocation-size-too-big",
                                      "hard rss limit exhausted", "out-of-memory",
                                      "rss-limit-exceeded"};
const char* const CHECKER_REPORTS[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                       "runtime error:", "ERROR: UndefinedBehaviorSanitizer"};

template <size_t N>
bool output_says_any(const std::string& output, const char* const (&texts)[N])
{
    for (const char* text : texts) {
        if (output_says(output, text))
            return true;
    }
    return false;
}

// The order of the tests matters. A refused allocation is also headed "ERROR: AddressSanitizer",
// so the memory texts are looked for first; and a checker may end the process with an ordinary
// exit status, so its reports are looked for before WIFEXITED. What is left was ended by a signal.
How how_it_ended(const std::string& output, int status)
{
    if (output_says_any(output, MEMORY_REPORTS))
        return How::Memory;
    if (output_says_any(output, CHECKER_REPORTS))
        return How::Checker;
    if (WIFEXITED(status))
        return How::Exit;
    return How::Abort;
}

// The line that says what went wrong and the first frames of its stack.
std::string report_of(const std::string& output, int status)
{
    static const char* const MARKERS[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                          "runtime error:", "terminate called",
                                          "ERROR: UndefinedBehaviorSanitizer", "Assertion",
                                          "hard rss limit exhausted"};
    size_t at = std::string::npos;
    // npos is the largest size_t, so a marker that is not found never wins the minimum, and the
    // earliest one found does. If none is found, the exit status or signal becomes the report.
    for (const char* marker : MARKERS)
        at = std::min(at, output.find(marker));
    std::ostringstream report;
    if (at == std::string::npos) {
        if (WIFSIGNALED(status))
            report << "signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ")";
        else
            report << "exit status " << WEXITSTATUS(status);
        return report.str();
    }
    // Goes back from the marker to the start of its line, so that what stands before it, such as a
    // source position, is kept. Without an earlier line break the output is read from its
    // beginning.
    const size_t line_start = output.rfind('\n', at);
    std::istringstream lines(output.substr(line_start == std::string::npos ? 0 : line_start + 1));
    std::string line;
    int kept = 0;
    int frames = 0;
    // Keeps the marker's line, then only stack frames and the what() line of an exception, up to
    // 12 lines or 6 frames. Other lines between them are skipped without ending the search.
    while (std::getline(lines, line) && kept < 12 && frames < 6) {
        const bool frame = line.find("    #") == 0;
        if (kept > 0 && !frame && line.find("what():") == std::string::npos)
            continue;
        report << (kept > 0 ? "\n      " : "") << line;
        ++kept;
        frames += frame ? 1 : 0;
    }
    return report.str();
}

// ---- Starting a child ----

std::vector<std::string> child_environment(size_t start, const std::string& folder, int progress,
                                           const Limits& limits)
{
    std::vector<std::pair<std::string, std::string>> settings = {
        {CHILD_VARIABLE, std::to_string(start)},
        {FOLDER_VARIABLE, folder},
        {PROGRESS_VARIABLE, std::to_string(progress)},
        // The sounds the calls play go to SDL's silent driver: a test machine has no device.
        {"SDL_AUDIODRIVER", "dummy"},
    };
    for (auto& setting : checker_settings(limits))
        settings.push_back(std::move(setting));
    std::vector<std::string> environment;
    // An inherited entry that the settings replace is left out, so that no name appears twice in
    // the child's environment. Comparing with the "=" included keeps a longer name with the same
    // beginning from being dropped.
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const auto& [name, value] : settings)
            replaced = replaced || std::strncmp(*entry, (name + "=").c_str(), name.size() + 1) == 0;
        if (!replaced)
            environment.push_back(*entry);
    }
    for (const auto& [name, value] : settings)
        environment.push_back(name + "=" + value);
    return environment;
}

// Answers the child's process id, or -1 when the output file cannot be opened or the fork fails.
// The output file is emptied first.
pid_t start_child(const std::string& test_filter, const std::vector<std::string>& environment,
                  const std::string& output)
{
    const std::string filter = "--gtest_filter=" + test_filter;
    std::vector<char*> argv = {const_cast<char*>("/proc/self/exe"),
                               const_cast<char*>(filter.c_str()), nullptr};
    // Both lists only point into strings owned by the caller and this function. They are filled
    // before the fork because the child of a process with several threads should not allocate
    // memory before execve.
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // Both streams share one open file and thus one write position, so a checker's report on
        // stderr and the program's stdout do not overwrite each other.
        dup2(out, 1);
        dup2(out, 2);
        execve("/proc/self/exe", argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    close(out);
    return pid;
}

using RunClock = std::chrono::steady_clock;

double run_seconds(RunClock::time_point start)
{
    return std::chrono::duration<double>(RunClock::now() - start).count();
}

// Waits for the child; kills it when a call stays unfinished for the limit's time, or its setup
// for SETUP_SECONDS. Answers whether it was killed so.
bool wait_for(pid_t pid, const Progress& progress, int hang_seconds, int* status, long* peak_kb,
              Outcome& outcome)
{
    rusage usage{};
    // No case has the index -2, and the slow-call test asks for an index of 0 or more, so the time
    // before the first change is not put down to a call.
    long long index = -2;
    int phase = -1;
    RunClock::time_point since = RunClock::now();
    for (;;) {
        // With WNOHANG this returns at once while the child still runs. A finished child is reaped
        // here, and its peak resident size, in kilobytes on Linux, comes with it.
        if (wait4(pid, status, WNOHANG, &usage) == pid) {
            *peak_kb = usage.ru_maxrss;
            return false;
        }
        const long long now_index = progress.case_index.load();
        const int now_phase = progress.phase.load();
        if (now_index != index || now_phase != phase) {
            // The time since the last change belongs to the index and phase seen before it.
            // Changes are noticed only at each poll, about 5 ms apart, so short calls may pass
            // unseen and times are approximate.
            const double took = run_seconds(since);
            if (phase == Progress::Call && index >= 0 && took >= SLOW_SECONDS)
                outcome.slow_calls.push_back({static_cast<size_t>(index), took});
            index = now_index;
            phase = now_phase;
            since = RunClock::now();
        } else if (run_seconds(since) >
                   (phase == Progress::Call ? hang_seconds : SETUP_SECONDS)) {
            // SIGKILL cannot be caught or ignored, so the blocking wait that follows gets its
            // answer. That wait also reaps the child and still yields its memory use.
            kill(pid, SIGKILL);
            wait4(pid, status, 0, &usage);
            *peak_kb = usage.ru_maxrss;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The pool's objects for a function that names any: the addresses it takes get fresh killed
// objects behind them.
bool refresh_for(const Function& function, Pool& pool, std::string* why)
{
    bool names_objects = false;
    std::set<std::string> fresh_killed;
    for (const Argument& argument : function.arguments) {
        names_objects =
            names_objects || argument.role == Role::Id || argument.role == Role::Pointer;
        // An address of unknown kind asks for a fresh killed mesh, because Pool::killed_pointer
        // falls back on the mesh for such a kind.
        if (argument.role == Role::Pointer)
            fresh_killed.insert(argument.object.empty() ? "mesh" : argument.object);
    }
    // A function that takes neither ids nor addresses leaves the pool as it is, even if an earlier
    // call has killed some of its objects.
    return !names_objects || pool.refresh(fresh_killed, why);
}

}  // namespace

const char* text_of(How how)
{
    switch (how) {
    case How::Abort:
        return "abort";
    case How::Checker:
        return "checker report";
    case How::Memory:
        return "more than 1 GiB";
    case How::Hang:
        return "hang";
    case How::Exit:
        return "ended the program";
    case How::Causeless:
        return "error without its exception";
    case How::Broken:
        return "left the window unusable";
    }
    // Reached only for a value outside the enum; the switch has no default, so a compiler can warn
    // of a kind left out.
    return "?";
}

// ---- The child's side ----

bool child_setting(ChildSetting* setting)
{
    // All three variables must be set. A run of the test that no supervisor started has none of
    // them and gets false, which tells the two sides apart.
    const char* start = getenv(CHILD_VARIABLE);
    const char* folder = getenv(FOLDER_VARIABLE);
    const char* progress = getenv(PROGRESS_VARIABLE);
    if (!start || !folder || !progress)
        return false;
    // The descriptor number is valid here because the parent's memory file stays open across
    // execve. MAP_SHARED lets the parent see what this process writes, and what was written
    // outlives a crash.
    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED,
                        std::atoi(progress), 0);
    // From here on, relative file names that the calls use land in the sweep's own folder.
    if (shared == MAP_FAILED || chdir(folder) != 0)
        return false;
    setting->start = std::strtoul(start, nullptr, 10);
    setting->folder = folder;
    setting->progress = static_cast<Progress*>(shared);
    return true;
}

// Relies on the cases of one function standing together: the pool is refreshed when the function
// changes, not before each case. False means that the pool's objects could not be made, with the
// reason in the shared note.
bool run_cases(Language& language, const Library& library, const std::vector<Case>& cases,
               Pool& pool, const ChildSetting& setting)
{
    Progress& progress = *setting.progress;
    const std::string folder = setting.folder + "/" + CALLS_FOLDER_NAME;
    // No function has this index, so the first case a child runs brings a refresh wherever in the
    // list it starts.
    size_t function_index = static_cast<size_t>(-1);
    for (size_t i = setting.start; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Function& function = library.functions[c.function];
        if (c.function != function_index) {
            progress.case_index = static_cast<long long>(i);
            progress.phase = Progress::Refresh;
            // A call before may have removed it.
            mkdir(folder.c_str(), 0755);
            std::string why;
            if (!refresh_for(function, pool, &why)) {
                // Written to shared memory so that the parent can still read it after this process
                // has ended; snprintf cuts a reason that is too long and closes it with a zero.
                std::snprintf(progress.note, sizeof progress.note, "%s", why.c_str());
                return false;
            }
            function_index = c.function;
        }
        const std::vector<Value> arguments = arguments_of(function, c, pool, folder);
        // Index and phase are set before the call, since a call that crashes or hangs gives no
        // chance to do so afterwards. The parent blames whatever stands here.
        progress.case_index = static_cast<long long>(i);
        progress.phase = Progress::Call;
        const CallResult result = language.call(library.name, function.name, arguments);
        if (result.causeless) {
            // Opened, appended to and closed for each finding, so the line has left this process
            // before the next call can end it. The children share the one file.
            std::ofstream findings(setting.folder + "/" + FINDINGS_NAME, std::ios::app);
            findings << i << '\t' << result.error << '\n';
        }
    }
    // From here on a crash is put down to closing the window and not to the last case.
    progress.phase = Progress::Teardown;
    return true;
}

// ---- The parent's side ----

namespace {

// How a child ended, and where.
struct ChildEnd {
    // False when the output file or the process could not be created; status then says nothing.
    bool started = false;
    bool hung = false;
    int status = 0;
    long long index = -1;
    int phase = Progress::Setup;
    std::string output;
};

// Owns the shared memory and its descriptor, and fills the caller's Outcome. prepare must succeed
// before run, and read_findings belongs after run, when no child writes any more. The references
// it holds must outlive it. The temporary folder is left in place, and its name goes to the caller
// in the outcome.
class Supervisor {
public:
    Supervisor(const std::string& test_filter, const Library& library,
               const std::vector<Case>& cases, const Limits& limits, Outcome& outcome)
        : test_filter_(test_filter), library_(library), cases_(cases), limits_(limits),
          outcome_(outcome)
    {
    }
    ~Supervisor()
    {
        if (progress_)
            munmap(progress_, sizeof(Progress));
        if (progress_fd_ >= 0)
            close(progress_fd_);
    }

    bool prepare()
    {
        char pattern[] = "/tmp/zorvane_sweep_XXXXXX";
        // Without MFD_CLOEXEC the descriptor stays open across execve, so the child can map it by
        // the number in its environment.
        progress_fd_ = memfd_create("zorvane_sweep_progress", 0);
        // mkdtemp writes the folder's real name into pattern. A new memory file is empty, so
        // ftruncate must give it its size before the mapping is touched; access past its end
        // raises SIGBUS.
        if (!mkdtemp(pattern) || progress_fd_ < 0 ||
            ftruncate(progress_fd_, sizeof(Progress)) != 0)
            return false;
        folder_ = pattern;
        outcome_.folder = folder_;
        mkdir((folder_ + "/" + CALLS_FOLDER_NAME).c_str(), 0755);
        void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED,
                            progress_fd_, 0);
        progress_ = shared == MAP_FAILED ? nullptr : static_cast<Progress*>(shared);
        return progress_ != nullptr;
    }

    // Children one after another, each from the call after the one its predecessor ended in.
    void run()
    {
        size_t start = 0;
        // The second condition runs one child even for an empty list, so that starting up and
        // closing the window are still tried.
        while (start < cases_.size() || outcome_.children == 0) {
            const ChildEnd end = run_child(start);
            // An exit status of 0 is not enough: a call that ends the program with exit(0) leaves
            // the phase at Call and is noted as a failure.
            if (end.started && !end.hung && WIFEXITED(end.status) &&
                WEXITSTATUS(end.status) == 0 && end.phase == Progress::Done)
                return;
            if (!note(end, &start))
                return;
        }
    }

    void read_findings()
    {
        std::ifstream findings(folder_ + "/" + FINDINGS_NAME);
        std::string line;
        while (std::getline(findings, line)) {
            const size_t tab = line.find('\t');
            // A line "12", a tab and a text becomes a Causeless failure of case 12. These are
            // added after the failures that ended a child, so the list as a whole is not in case
            // order.
            const size_t index = std::stoul(line.substr(0, tab));
            if (index < cases_.size())
                add_failure(index, How::Causeless,
                            tab == std::string::npos ? "" : line.substr(tab + 1));
        }
    }

private:
    ChildEnd run_child(size_t start)
    {
        ChildEnd end;
        // Resets index and phase in place before the child starts; otherwise wait_for would read
        // what the previous child left there.
        new (progress_) Progress;
        end.output = folder_ + "/output-" + std::to_string(outcome_.children) + ".txt";
        const pid_t pid = start_child(
            test_filter_, child_environment(start, folder_, progress_fd_, limits_), end.output);
        ++outcome_.children;
        end.started = pid > 0;
        long peak_kb = 0;
        if (end.started)
            end.hung = wait_for(pid, *progress_, limits_.hang_seconds, &end.status, &peak_kb,
                                outcome_);
        // Keeps the largest peak of all children, turned from kilobytes into megabytes: 2097152
        // becomes 2048. A child that did not start counts as 0.
        outcome_.peak_resident_mb = std::max(outcome_.peak_resident_mb, peak_kb / 1024);
        end.index = progress_->case_index.load();
        end.phase = progress_->phase.load();
        return end;
    }

    // Notes how a child that did not finish ended and sets where the next starts; false when
    // there is no next.
    bool note(const ChildEnd& end, size_t* start)
    {
        const std::string tail = output_tail(end.output);
        const How how = end.hung ? How::Hang : how_it_ended(tail, end.status);
        const std::string report =
            end.hung ? "no answer within " + std::to_string(limits_.hang_seconds) + " s"
                     : report_of(tail, end.status);
        const size_t at = static_cast<size_t>(end.index);
        switch (end.phase) {
        case Progress::Setup:
            // The report may be no more than an exit status here, so up to the last 4000 bytes of
            // the output go with it.
            outcome_.fatal = "the sweep's process did not start: " + report + "\n" +
                             tail.substr(tail.size() > 4000 ? tail.size() - 4000 : 0);
            return false;
        case Progress::Teardown:
            // One past the last case serves as the index, since this failure belongs to none of
            // them. The failure is built here because add_failure would look that index up in the
            // list.
            outcome_.failures.push_back({cases_.size(), "(closing the window)",
                                         "closing the window after the last call", how, report});
            return false;
        case Progress::Refresh:
            return note_refresh(end, how, report, start);
        default:
            // A child that dies in case 25 has finished the ones before it, so 25 is noted and the
            // next child starts at 26. When 25 was the last case, the run ends.
            add_failure(at, how, report);
            *start = at + 1;
            return *start < cases_.size();
        }
    }

    // The calls before left the window so that the sweep's objects cannot be made: noted
    // against the last call, then tried once more in a fresh process.
    bool note_refresh(const ChildEnd& end, How how, const std::string& report, size_t* start)
    {
        const size_t at = static_cast<size_t>(end.index);
        const bool refused =
            WIFEXITED(end.status) && WEXITSTATUS(end.status) == POOL_FAILED_STATUS;
        // The refresh runs before case `at`, so the case before it gets the blame; at 0 there is
        // none, and case 0 itself is named. A child that crashed or hung in the refresh keeps that
        // as its ending; only the agreed exit status counts as Broken.
        add_failure(at > 0 ? at - 1 : 0, refused ? How::Broken : how,
                    refused ? std::string(progress_->note) : report);
        // A second failure before the same case, this time in a fresh process, cannot come from
        // earlier calls. Stopping here also keeps the run from starting at this case for ever.
        if (pool_retry_ == end.index) {
            outcome_.fatal = "the sweep's objects cannot be made before " +
                             text_of(library_, cases_[at]) + ": " + progress_->note;
            return false;
        }
        pool_retry_ = end.index;
        *start = at;
        return true;
    }

    // The index must be that of a real case, as both the function's name and the call's text are
    // looked up with it.
    void add_failure(size_t index, How how, const std::string& report)
    {
        outcome_.failures.push_back({index, library_.functions[cases_[index].function].name,
                                     text_of(library_, cases_[index]), how, report});
    }

    const std::string& test_filter_;
    const Library& library_;
    const std::vector<Case>& cases_;
    const Limits& limits_;
    Outcome& outcome_;
    std::string folder_;
    int progress_fd_ = -1;
    Progress* progress_ = nullptr;
    // The case before which a refresh last failed; -1 matches none, so the first failure always
    // gets its second try.
    long long pool_retry_ = -1;
};

}  // namespace

Outcome supervise(const std::string& test_filter, const Library& library,
                  const std::vector<Case>& cases, const Limits& limits)
{
    Outcome outcome;
    outcome.cases = cases.size();
    const RunClock::time_point began = RunClock::now();
    Supervisor supervisor(test_filter, library, cases, limits, outcome);
    if (!supervisor.prepare()) {
        // A set fatal text with no children started is how the caller sees that nothing was run.
        outcome.fatal = "no folder or shared memory for the sweep";
        return outcome;
    }
    supervisor.run();
    supervisor.read_findings();
    outcome.seconds = run_seconds(began);
    return outcome;
}

}  // namespace sweep
