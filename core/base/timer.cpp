#include "core/base/timer.h"

#include <time.h>

namespace vyk {

namespace {

void monotonic_now(int64_t& seconds, int32_t& microseconds)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    seconds = now.tv_sec;
    microseconds = static_cast<int32_t>(now.tv_nsec / 1000);
}

uint64_t truncate_non_negative(double value)
{
    return value > 0.0 ? static_cast<uint64_t>(value) : 0;
}

}  // namespace

Timer::Timer() { reset(); }

void Timer::reset()
{
    start_clock_ = clock();
    monotonic_now(start_seconds_, start_microseconds_);
    last_elapsed_ = 0.0;
}

uint64_t Timer::getMilliseconds()
{
    int64_t seconds;
    int32_t microseconds;
    monotonic_now(seconds, microseconds);
    last_elapsed_ = static_cast<double>(seconds - start_seconds_) * 1000.0 +
                    static_cast<double>(microseconds - start_microseconds_) * 0.001;
    return truncate_non_negative(last_elapsed_);
}

uint64_t Timer::getMicroseconds()
{
    int64_t seconds;
    int32_t microseconds;
    monotonic_now(seconds, microseconds);
    last_elapsed_ = static_cast<double>(seconds - start_seconds_) * 1000000.0 +
                    static_cast<double>(microseconds - start_microseconds_);
    return truncate_non_negative(last_elapsed_);
}

// clock() counts microseconds on this platform (CLOCKS_PER_SEC is 1,000,000).
uint64_t Timer::getMillisecondsCPU()
{
    return truncate_non_negative(static_cast<double>(clock() - start_clock_) / 1000.0);
}

uint64_t Timer::getMicrosecondsCPU()
{
    return truncate_non_negative(static_cast<double>(clock() - start_clock_));
}

}  // namespace vyk
