// Running a library's sweep so that one fault hides none of the others: the calls run in a
// child process, the same test program started again, which marks each call in memory shared
// with its parent before making it. When the child dies (an abort, a checker's report, an
// allocation past the limit) or stops moving (a hang), the parent notes the call it was in, with
// the first lines of the report, and starts a new child at the next call.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/host/binding/sweep/sweep_cases.h"

namespace sweep {

// How a call failed.
enum class How {
    Abort,      // the program aborted (an exception no one caught, an assertion)
    Checker,    // the address or undefined-behaviour checker reported
    Memory,     // an allocation past its limit, or the process past its resident limit
    Hang,       // the call did not return within its time
    Exit,       // the call ended the program
    Causeless,  // a Python function failed without setting its exception (SystemError)
    Broken,     // after the call, the window could not make the sweep's objects again
};
const char* text_of(How how);

// What a call may take before it fails the sweep.
struct Limits {
    // The most one allocation may ask for: the address checker refuses a larger request and
    // reports the stack that made it, before a byte of it is touched.
    int allocation_mb = 1024;
    // The most the child process may hold in memory, the checker's own bookkeeping and its
    // quarantine of freed blocks included: what many smaller blocks add up to. A sweep's
    // process holds 0.2 to 0.5 GiB.
    int resident_mb = 1536;
    int hang_seconds = 15;
};

// A call listed as slow, though it passes.
constexpr double SLOW_SECONDS = 1;
// A child that could not make the sweep's objects again ends with this status.
constexpr int POOL_FAILED_STATUS = 3;

struct Failure {
    size_t case_index;
    std::string function;
    std::string call;
    How how;
    // The first lines of what the process said about it.
    std::string report;
};

struct Outcome {
    size_t cases = 0;
    int children = 0;
    double seconds = 0;
    // The most memory any child held.
    long peak_resident_mb = 0;
    // The calls that returned after SLOW_SECONDS or more, as the parent saw them (to 5 ms).
    std::vector<std::pair<size_t, double>> slow_calls;
    std::vector<Failure> failures;
    // Set when the sweep itself could not run: its reason.
    std::string fatal;
    // The folder the calls ran in, with the children's output.
    std::string folder;
};

// ---- The child's side ----

// Where the child is, in the memory its parent reads.
struct Progress {
    enum Phase : int { Setup, Refresh, Call, Teardown, Done };
    std::atomic<long long> case_index{-1};
    std::atomic<int> phase{Setup};
    char note[512] = {};
};

// The environment that makes a run of the test program a sweep's child: the first case it runs.
constexpr const char* CHILD_VARIABLE = "ZORVANE_SWEEP_START";

// In a child: the first case to run, the folder the calls run in and the shared progress; false
// in a run that is not a child.
struct ChildSetting {
    size_t start = 0;
    std::string folder;
    Progress* progress = nullptr;
};
bool child_setting(ChildSetting* setting);

// Runs the cases from setting.start on through `language`, refreshing the pool before each
// function; a Python call that fails without its exception is noted in the folder's findings.
// Answers false, with the reason in the progress note, when the pool cannot be made.
bool run_cases(Language& language, const Library& library, const std::vector<Case>& cases,
               Pool& pool, const ChildSetting& setting);

// ---- The parent's side ----

// Runs the cases of `library` in children of the test `test_filter` (Suite.Test) of this program
// until each has run.
Outcome supervise(const std::string& test_filter, const Library& library,
                  const std::vector<Case>& cases, const Limits& limits = Limits());

}  // namespace sweep
