// Stateless helpers of the engine: ids, clocks and sleeps, platform queries, files and paths.
#pragma once

#include <cstdint>

namespace vyk {

namespace utils {

// ---- Ids, clocks and sleeps ----
int32_t gen_id();
int64_t gen_index();
float cpu_clock_get_sec();
float cpu_clock_get_msec();
void thread_sleep_nano(unsigned long ns);
void thread_sleep_micro(unsigned long us);
void thread_sleep(unsigned long ms);
[[noreturn]] void thread_exit();

}  // namespace utils

int32_t GenId();
void ThreadSleep_nano(unsigned long ns);
void ThreadSleep_micro(unsigned long us);
void ThreadSleep(unsigned long ms);

}  // namespace vyk
