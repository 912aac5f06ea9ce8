/*
 * Play time grows by differences: an unpaused reading adds the time since the reference point and
 * moves that point to now, as a reset or resume does.
 */
#include "plugins/ffmpeg/block_clock.h"

namespace vyk {

// Leaves the pause flag as it is.
void BlockClock::reset()
{
    std::lock_guard<std::mutex> guard(lock_);
    last_reading_ = now_seconds();
    elapsed_ = 0.0;
}

double BlockClock::read()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (paused_.load())
        return elapsed_;
    const double now = now_seconds();
    elapsed_ += now - last_reading_;
    last_reading_ = now;
    return elapsed_;
}

double BlockClock::elapsed() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return elapsed_;
}

void BlockClock::set_paused(bool paused)
{
    std::lock_guard<std::mutex> guard(lock_);
    paused_.store(paused);
    if (!paused)
        last_reading_ = now_seconds();
}

}  // namespace vyk
