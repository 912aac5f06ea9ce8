// The 3D core's registered windows as the lookups by id and by render thread read them: every
// script call finds its window, and with several windows, a lock around those lookups would
// make every script and render thread of every window queue on it.
//
// The registry publishes its dense list here whenever it changes, under its own lock. A
// publication keeps each window's id and render thread beside its pointer (both fixed before
// a window is registered), so a lookup compares values and never reads a window that may be
// leaving; it answers the pointer only, as a lookup under the registry's lock did.
//
// Written as a sequence lock: the sequence is odd while the registry publishes, and a lookup
// that saw the same even sequence before and after its reads read one publication whole; else
// it reads again. Publications are a few stores long, so a lookup never waits for long.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/base/thread.h"

namespace qoz {

class Window3D;

class WindowDirectory {
public:
    static constexpr size_t CAPACITY = 16;

    WindowDirectory() = default;
    WindowDirectory(const WindowDirectory&) = delete;
    WindowDirectory& operator=(const WindowDirectory&) = delete;

    // With the registry's lock held: the first `count` windows (at most CAPACITY, registered
    // and alive) in registration order, and the main window, which window 0 names while
    // exactly one window is registered.
    void publish(Window3D* const* windows, size_t count, Window3D* main_window);

    // From any thread, without a lock; null when nothing matches.
    // The first registered window with that id.
    Window3D* find_by_id(int window_id) const;
    // The first registered window whose render thread is `thread`.
    Window3D* find_by_thread(const vyk::Thread& thread) const;
    // Window 0 as `thread` names it: the main window while exactly one window is registered,
    // else the window whose render thread it is.
    Window3D* find_current(const vyk::Thread& thread) const;

private:
    struct Entry {
        std::atomic<Window3D*> window{nullptr};
        std::atomic<int32_t> id{0};
        std::atomic<vyk::Thread> thread;
    };

    // Runs `read` until it has read one publication whole, and gives what it answered.
    template <class Read>
    Window3D* read_whole(Read read) const;
    Window3D* scan_by_thread(const vyk::Thread& thread) const;

    std::atomic<uint64_t> sequence{0};
    std::atomic<size_t> window_count{0};
    std::atomic<Window3D*> main{nullptr};
    Entry entries[CAPACITY];
};

}  // namespace qoz
