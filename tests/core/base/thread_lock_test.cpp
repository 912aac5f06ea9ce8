// Locks, timers and the process-wide id counter.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/base/global_id.h"
#include "core/base/thread_lock.h"
#include "core/base/timer.h"
#include "core/base/utils.h"
#include "tests/core/foundation/fresh_process.h"

namespace {

// In a process of its own, which sees the counter untouched.
TEST(GlobalIdTest, FreshProcessHandsOutTwoThenThree)
{
    // The counter belongs to the whole process, so the exact values hold only where nothing has
    // drawn an id before. The order of the calls matters too: gen_id, GenId and id_fast draw from
    // one counter and must give 2, 3 and 4 in turn.
    freshtest::in_fresh_process([] {
        EXPECT_EQ(vyk::utils::gen_id(), 2);
        EXPECT_EQ(vyk::GenId(), 3);
        EXPECT_EQ(vyk::GlobalId::get()->id_fast(), 4);
        // Three ids are already taken here, so an index drawn from the same counter would come out
        // as 5, not 1.
        EXPECT_EQ(vyk::utils::gen_index(), 1) << "the resource index counts on its own";
        EXPECT_EQ(vyk::utils::gen_index(), 2);
    });
}

TEST(GlobalIdTest, ConcurrentThreadsNeverShareAnId)
{
    constexpr int THREADS = 8;
    constexpr int IDS_PER_THREAD = 2000;
    std::vector<std::vector<int>> taken(THREADS);
    std::vector<std::thread> threads;
    // Each thread appends only to its own taken[t], and the outer vector has its full size
    // beforehand, so the threads need no lock here. The index is captured by value because the
    // loop goes on changing t.
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&taken, t] {
            for (int i = 0; i < IDS_PER_THREAD; ++i)
                taken[t].push_back(vyk::utils::gen_id());
        });
    for (auto& thread : threads)
        thread.join();
    std::set<int> distinct;
    for (auto& ids : taken)
        distinct.insert(ids.begin(), ids.end());
    // The set drops duplicates, so a single id handed out twice leaves fewer than 8 * 2000 = 16000
    // entries.
    EXPECT_EQ(distinct.size(), size_t(THREADS * IDS_PER_THREAD));
}

TEST(ThreadLockTest, NeverAcquiredLockDestroysCleanlyAndReleaseIsHarmless)
{
    vyk::ThreadLock lock;
    lock.release();
}

TEST(ThreadLockTest, GuardsACounterAcrossThreads)
{
    vyk::ThreadLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // The guard lives for one iteration, so the threads contend for the lock 80000
                // times in total. Two overlapping increments could lose one and leave the sum
                // short.
                vyk::ThreadLockGuard guard(lock);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST(TimerTest, ReadingsStartAtZeroAndGrow)
{
    vyk::Timer timer;
    EXPECT_EQ(timer.getMilliseconds(), 0u);
    EXPECT_LT(timer.getMicrosecondsCPU(), 100000u) << "processor time counts from construction";
    vyk::ThreadSleep(20);
    uint64_t before_reset = timer.getMilliseconds();
    EXPECT_GE(before_reset, 19u);
    EXPECT_GE(timer.getMicroseconds(), 19000u);
    timer.reset();
    // The comparison is with the earlier reading, not with zero, since some time may pass between
    // the reset and this call.
    EXPECT_LT(timer.getMilliseconds(), before_reset);
}

TEST(SleepTest, ZeroSleepsReturnAtOnce)
{
    vyk::Timer timer;
    vyk::ThreadSleep(0);
    vyk::ThreadSleep_micro(0);
    vyk::ThreadSleep_nano(0);
    // nanosleep takes a nanosecond field of at most 999999999, so this is the smallest count above
    // its range.
    vyk::utils::thread_sleep_nano(1000000000UL);  // refused by the system: no sleep
    EXPECT_LT(timer.getMilliseconds(), 900u) << "a second-long nanosleep must be refused";
}

}  // namespace
