// The frames one context has presented, and how many of them the GL has finished.
//
// Without a display nothing paces a swap: it returns at once and the driver queues the frame,
// so a program that renders as fast as it can queues frames without end (its memory grows with
// them) and counts frames that were never drawn. A display's swap chain holds at most two frames
// in flight; a paced present gives a context without a display the same: it leaves a fence
// behind each frame and returns once the frame two presents back has finished. Two, not one: the
// caller builds its next frame while the driver still renders the last.
//
// GL calls go to the context current on the calling thread: the owner's, or one that shares its
// objects (fences belong to the share group). Any thread may read the counts.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

// The frames presented through a context, and of those the frames the GL has finished: without
// a display, the frames whose fence has signalled; with one, every presented frame (the
// display's swap chain keeps them from queueing).
struct GLFrameCounts {
    uint64_t presented = 0;
    uint64_t finished = 0;
};

class FrameFences {
public:
    // Frames that may still be unfinished when a paced present returns.
    static const size_t MAX_IN_FLIGHT = 2;

    FrameFences() = default;
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    // After a swap, with the owning context current: fences the frame and waits until at most
    // MAX_IN_FLIGHT frames are unfinished. A context without fences (GL below 3.2 without
    // GL_ARB_sync) finishes each frame instead.
    void present_paced();
    // After a swap that something else paces (a display's swap chain): the frame counts as
    // finished.
    void present_unpaced();
    // Waits for every frame presented so far; false when one did not finish in time.
    bool finish_all();
    // Deletes the fences, each counted as unfinished.
    void discard();
    bool has_fences() const;
    GLFrameCounts counts() const;

private:
    enum Support { SUPPORT_UNKNOWN, SUPPORT_FENCES, SUPPORT_FINISH };

    // Under the lock, with a context current.
    bool wait_oldest();
    void retire_signalled();
    void retire_oldest(bool finished);

    mutable std::mutex mutex_;
    // GLsync handles, oldest first: fences signal in the order they were made.
    std::deque<void*> fences_;
    GLFrameCounts counts_;
    Support support_ = SUPPORT_UNKNOWN;
};

}  // namespace platform
