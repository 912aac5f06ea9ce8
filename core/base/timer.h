// A stopwatch of wall-clock and processor time, started at construction and by reset.
#pragma once

#include <cstdint>
#include <ctime>

namespace vyk {

class Timer {
public:
    Timer();
    ~Timer() = default;

    void reset();
    uint64_t getMilliseconds();
    uint64_t getMicroseconds();
    uint64_t getMillisecondsCPU();
    uint64_t getMicrosecondsCPU();

private:
    clock_t start_clock_;
    // Monotonic, so that a clock set back never yields a huge unsigned reading.
    int64_t start_seconds_;
    int32_t start_microseconds_;
    double last_elapsed_;
};

}  // namespace vyk
