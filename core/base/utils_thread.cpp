// Ids, processor clocks and sleeps of vyk::utils.
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <ctime>

#include "core/base/global_id.h"
#include "core/base/utils.h"

namespace vyk {

namespace utils {

int32_t gen_id() { return GlobalId::get()->id(); }

int64_t gen_index() { return GlobalId::get()->get_resource_index(); }

float cpu_clock_get_sec() { return static_cast<float>(clock()) / 1000000.0f; }

float cpu_clock_get_msec() { return static_cast<float>(clock()) / 1000.0f; }

void thread_sleep_nano(unsigned long ns)
{
    sched_yield();
    timespec duration{0, static_cast<long>(ns)};
    nanosleep(&duration, nullptr);
}

// The system takes a 32-bit microsecond count: longer sleeps keep their low 32 bits.
void thread_sleep_micro(unsigned long us) { usleep(static_cast<uint32_t>(us)); }

void thread_sleep(unsigned long ms) { usleep(static_cast<uint32_t>(ms * 1000)); }

void thread_exit() { pthread_exit(nullptr); }

}  // namespace utils

int32_t GenId() { return utils::gen_id(); }
void ThreadSleep_nano(unsigned long ns) { utils::thread_sleep_nano(ns); }
void ThreadSleep_micro(unsigned long us) { utils::thread_sleep_micro(us); }
void ThreadSleep(unsigned long ms) { utils::thread_sleep(ms); }

}  // namespace vyk
