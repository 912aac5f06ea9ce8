// The program zorvane running the example scene headless for a minute, as a child process: its
// resident memory stays flat. Without a display nothing paces the swaps but the program itself,
// and frames queued without bound would show here as memory that grows every second.
//
// How high the memory peaks is a goal, held by `make bench` (peak_memory_hello, bench/README.md):
// on a loaded machine the same build peaks a few MB higher or lower from run to run. This test
// bounds the peak only where nothing but a fault reaches.
//
// Built only without sanitizers, whose own bookkeeping grows the memory of a long run. It
// measures memory, not time: a loaded machine renders fewer frames in the same minute, and the
// samples begin at the scene's first frame however long the start took.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"

namespace {

using apptest::AppFolder;
using apptest::ZorvaneProcess;
using Clock = std::chrono::steady_clock;

const int RUN_SECONDS = 60;
// The run lasts its minute of frames whatever the load: most of its seconds are sampled.
const size_t FEWEST_SAMPLES = RUN_SECONDS / 2;
// On a loaded machine the GL driver's memory still rises in steps of a few MB, at moments of its
// own, for the first tens of seconds. Frames queued without bound would add a
// frame (0.9 MB) every frame, tens of MB in the rest of the run: far beyond the tolerance.
const size_t STEADY_SAMPLE = 20;
const double STEADY_TOLERANCE = 0.10;
// Four times the benchmark's goal of 120 MiB for this scene, which peaks at 105 to 125 MB as the
// machine's load goes: a busy machine never comes near it, while memory that grows before the
// steady sample (frames queued by the hundred took 1.2 GiB in 3 s) or a start that takes
// hundreds of MB it should not passes it.
const long PEAK_LIMIT_KB = 4 * 120 * 1024;
const auto START_LIMIT = std::chrono::seconds(120);

// VmRSS of the process in kB; 0 once it is gone.
long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        long kb = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1)
            return kb;
    }
    return 0;
}

// The benchmark logs its score when its time is up; the program then takes itself down, and its
// memory is no longer the scene's.
bool RunEnded(const AppFolder& folder)
{
    return folder.log().find("[Benchmark_Score]") != std::string::npos;
}

std::string Describe(const std::vector<long>& samples)
{
    std::string text = "resident kB each second:";
    for (long kb : samples)
        text += " " + std::to_string(kb);
    return text;
}

TEST(ZorvaneMemory, TheExampleSceneRunHeadlessForAMinuteKeepsItsResidentMemoryFlat)
{
    AppFolder folder;
    ZorvaneProcess program(
        folder, {"/demofile=\"" + std::string(ZORVANE_EXAMPLES_DIR) + "/hello.xml\"",
                 "/benchmark_duration_ms=" + std::to_string(RUN_SECONDS * 1000)});
    ASSERT_TRUE(program.started());
    int exit_code = -1;
    const Clock::time_point start_limit = Clock::now() + START_LIMIT;
    while (folder.log().find("scripts INIT execution: OK.") == std::string::npos) {
        ASSERT_FALSE(program.ended(&exit_code)) << folder.log();
        ASSERT_LT(Clock::now(), start_limit) << folder.log();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::vector<long> samples;
    Clock::time_point next = Clock::now();
    bool ended = false;
    while (!ended) {
        next += std::chrono::seconds(1);
        std::this_thread::sleep_until(next);
        const long kb = ResidentKb(program.pid());
        ended = kb == 0 || RunEnded(folder) || program.ended(&exit_code);
        if (!ended)
            samples.push_back(kb);
    }
    ASSERT_GE(samples.size(), FEWEST_SAMPLES) << Describe(samples) << "\n" << folder.log();

    const long steady = samples[STEADY_SAMPLE - 1];
    const long last = samples.back();
    EXPECT_LE(std::abs(last - steady), static_cast<long>(steady * STEADY_TOLERANCE))
        << Describe(samples);
    EXPECT_LE(*std::max_element(samples.begin(), samples.end()), PEAK_LIMIT_KB)
        << Describe(samples);

    const Clock::time_point end_limit = Clock::now() + START_LIMIT;
    while (!program.ended(&exit_code) && Clock::now() < end_limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(exit_code, 0) << folder.log();
}

}  // namespace
