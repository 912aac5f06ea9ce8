// The misuse sweep's own machinery (sweep_run.h), run over a stand-in library whose functions
// misbehave on purpose: each way a call can fail is noted against that call with its report,
// and the calls after it still run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/binding/sweep/sweep_cases.h"
#include "tests/host/binding/sweep/sweep_run.h"

namespace script_sweep_machinery_test {

using sweep::How;

// Must spell the suite and test name of the TEST below exactly; rename them together.
constexpr const char* FILTER = "ScriptSweepMachinery.EachWayACallFailsIsNotedAndTheNextCallsRun";
// The stand-in's limits: quick to reach, far from what the stand-in holds when it behaves.
constexpr int RESIDENT_LIMIT_MB = 200;
// The expected report for "sleeps" repeats this number in its text, so the two change together.
constexpr int HANG_SECONDS = 5;

// Being volatile, it keeps the compiler from dropping the deliberate misuse below as work without
// effect.
volatile int sweep_machinery_sink = 0;

// The stand-in library's functions, in call order; "returns" between them shows that the calls
// after a failure run.
const char* const FUNCTIONS[] = {
    "returns",           "aborts",          "throws",        "reads_freed_memory",
    "overflows_an_int",  "asks_for_2_gib",  "holds_256_mib",   "sleeps",
    "ends_the_program",  "fails_causeless", "returns_again",
};

// The exception leaves call(), which is noexcept, so the program terminates; this is why the test
// expects an Abort that names std::length_error.
[[noreturn]] void throw_length_error() { throw std::length_error("vector::reserve"); }

class MisbehavingLanguage : public sweep::Language {
public:
    const char* name() const override { return "stand-in"; }
    bool start(std::string*) override { return true; }
    sweep::CallResult call(const std::string&, const std::string& function,
                           const std::vector<sweep::Value>&) noexcept override
    {
        sweep::CallResult result;
        // "returns" and "returns_again" match no branch below and come back with just this.
        result.returned = true;
        if (function == "aborts") {
            std::abort();
        } else if (function == "throws") {
            throw_length_error();
        } else if (function == "reads_freed_memory") {
            int* block = new int[4];
            delete[] block;
            sweep_machinery_sink = block[1];
        } else if (function == "overflows_an_int") {
            int value = INT_MAX;
            // The sink is still 0 in a fresh process, so this adds 1 to INT_MAX; reading it at run
            // time keeps the sum from being worked out in advance.
            value += sweep_machinery_sink + 1;
            sweep_machinery_sink = value;
        } else if (function == "asks_for_2_gib") {
            // The shift is done in 64 bits, since 2 << 30 does not fit an int.
            char* block = new char[2ull << 30];
            sweep_machinery_sink = block[0];
            delete[] block;
        } else if (function == "holds_256_mib") {
            // The checker looks at the resident size about ten times a second.
            std::vector<char*> blocks;
            // Sixteen blocks of 64 MiB come to 1024 MiB, well over the limit of 200. The memset
            // matters: pages never written would not count as resident.
            for (int i = 0; i < 16; ++i) {
                blocks.push_back(new char[64 << 20]);
                std::memset(blocks.back(), 1, 64 << 20);
            }
            std::this_thread::sleep_for(std::chrono::seconds(2));
            for (char* block : blocks)
                delete[] block;
        } else if (function == "sleeps") {
            std::this_thread::sleep_for(std::chrono::seconds(3600));
        } else if (function == "ends_the_program") {
            // A status of 0 looks like success, but the phase has not been set to Done, as it is
            // at the end of a full run.
            std::exit(0);
        } else if (function == "fails_causeless") {
            // The process survives this one, so the next call runs in the same child.
            result.returned = false;
            result.causeless = true;
            result.error = "SystemError: returned NULL without setting an exception";
        }
        return result;
    }
};

sweep::Library stand_in_library()
{
    sweep::Library library{"lua", "stand_in", {}};
    for (const char* function : FUNCTIONS)
        library.functions.push_back({function, {}});
    return library;
}

TEST(ScriptSweepMachinery, EachWayACallFailsIsNotedAndTheNextCallsRun)
{
    const sweep::Library library = stand_in_library();
    const std::vector<sweep::Case> cases = sweep::cases_of(library, {});
    sweep::ChildSetting setting;
    // The same test body serves both sides: a child runs the cases and leaves through _exit, never
    // reaching the expectations, while the parent goes on to supervise. Both build the same case
    // list first.
    if (sweep::child_setting(&setting)) {
        MisbehavingLanguage language;
        sweep::Pool pool(language, 0);
        if (!sweep::run_cases(language, library, cases, pool, setting))
            _exit(sweep::POOL_FAILED_STATUS);
        setting.progress->phase = sweep::Progress::Done;
        _exit(0);
    }

    sweep::Limits limits;
    limits.resident_mb = RESIDENT_LIMIT_MB;
    limits.hang_seconds = HANG_SECONDS;
    const sweep::Outcome outcome = sweep::supervise(FILTER, library, cases, limits);
    ASSERT_EQ(outcome.fatal, "");
    struct Expected {
        How how;
        const char* report;
    };
    const std::map<std::string, Expected> expected = {
        {"aborts", {How::Abort, "signal 6"}},
        {"throws", {How::Abort, "std::length_error"}},
        {"reads_freed_memory", {How::Checker, "heap-use-after-free"}},
        {"overflows_an_int", {How::Checker, "signed integer overflow"}},
        {"asks_for_2_gib", {How::Memory, "requested allocation size"}},
        {"holds_256_mib", {How::Memory, "hard rss limit exhausted"}},
        {"sleeps", {How::Hang, "no answer within 5 s"}},
        {"ends_the_program", {How::Exit, "exit status 0"}},
        {"fails_causeless", {How::Causeless, "without setting an exception"}},
    };
    std::map<std::string, How> noted;
    for (const sweep::Failure& failure : outcome.failures) {
        SCOPED_TRACE(failure.call);
        noted[failure.function] = failure.how;
        EXPECT_EQ(failure.call, "kq_stand_in." + failure.function + "()");
        const auto it = expected.find(failure.function);
        // Fatal, because the next lines dereference the iterator.
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(failure.how, it->second.how);
        EXPECT_NE(failure.report.find(it->second.report), std::string::npos) << failure.report;
    }
    // The loop checks only the failures that were noted; the count catches one that is missing.
    EXPECT_EQ(noted.size(), expected.size());
    // One process ran up to each failure that ended it, and one ran the rest.
    EXPECT_EQ(outcome.children, static_cast<int>(expected.size()));
    // With an error code the removal cannot fail the test by throwing a filesystem error.
    std::error_code ignored;
    std::filesystem::remove_all(outcome.folder, ignored);
}

}  // namespace script_sweep_machinery_test
