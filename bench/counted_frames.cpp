#include "bench/counted_frames.h"

#include <valgrind/callgrind.h>

namespace bench {

bool CountedFrames::frame_ended()
{
    ++frames_;
    if (frames_ == WARM_FRAMES) {
        // Collecting is a state of each thread: switched on here, it counts this thread alone.
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
    } else if (frames_ == WARM_FRAMES + counted_) {
        CALLGRIND_TOGGLE_COLLECT;
        return false;
    }
    return true;
}

}  // namespace bench
