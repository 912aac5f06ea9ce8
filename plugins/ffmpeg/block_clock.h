// The play time of an audio/video block: wall-clock seconds that stand still while the block
// is paused. The render thread pauses and resets it, the decoder thread and the audio callback
// read it, so every field sits behind one small lock.
#pragma once

#include <atomic>
#include <mutex>

#include "core/base/timer.h"

namespace vyk {

class BlockClock {
public:
    // Starts again at 0 from now.
    void reset();
    // Advances by the wall-clock time since the last reading, unless paused; the new time.
    double read();
    // The time of the last reading, without a new one.
    double elapsed() const;
    // Resuming takes the current time as the last reading, so the paused time does not count.
    void set_paused(bool paused);
    bool paused() const { return paused_.load(); }
    // For readers that poll the flag alone.
    const std::atomic<bool>* paused_flag() const { return &paused_; }

private:
    double now_seconds() { return double(timer_.getMilliseconds()) * 0.001; }

    mutable std::mutex lock_;
    Timer timer_;
    double elapsed_ = 0.0;
    double last_reading_ = 0.0;
    std::atomic<bool> paused_{false};
};

}  // namespace vyk
