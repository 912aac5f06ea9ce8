/*
 * Copies the registered windows into atomic fields and looks them up without a lock. publish puts
 * its stores between an odd and an even sequence value, and the lookups scan through read_whole,
 * which repeats a scan that a publication overlapped. A scan may meet a mix of two publications,
 * so it must only compare values and never follow a window pointer.
 */
#include "host/core/window_directory.h"

#include <algorithm>
#include <thread>

#include "host/scene/window_3d.h"

namespace qoz {

void WindowDirectory::publish(Window3D* const* windows, size_t count, Window3D* main_window)
{
    // Given 20 windows, only the first 16 are published.
    const size_t published = std::min(count, CAPACITY);
    const uint64_t before = sequence.load(std::memory_order_relaxed);
    sequence.store(before + 1, std::memory_order_relaxed);
    // A reader that sees one of the stores below also sees the odd sequence, say 5 after 4, or a
    // later one at its second look.
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t i = 0; i < published; ++i) {
        entries[i].window.store(windows[i], std::memory_order_relaxed);
        entries[i].id.store(windows[i]->getid(), std::memory_order_relaxed);
        entries[i].thread.store(windows[i]->get_thread(), std::memory_order_relaxed);
    }
    window_count.store(published, std::memory_order_relaxed);
    main.store(main_window, std::memory_order_relaxed);
    sequence.store(before + 2, std::memory_order_release);
}

template <class Read>
Window3D* WindowDirectory::read_whole(Read read) const
{
    for (;;) {
        const uint64_t before = sequence.load(std::memory_order_acquire);
        if (!(before & 1)) {
            Window3D* answer = read();
            // Keeps the reads above ahead of the second look at the sequence.
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == before)
                return answer;
        }
        std::this_thread::yield();
    }
}

Window3D* WindowDirectory::scan_by_thread(const vyk::Thread& thread) const
{
    // Entries past the count may hold windows of an earlier, longer list, so the count must bound
    // the scan.
    const size_t published = window_count.load(std::memory_order_relaxed);
    for (size_t i = 0; i < published; ++i)
        if (entries[i].thread.load(std::memory_order_relaxed) == thread)
            return entries[i].window.load(std::memory_order_relaxed);
    return nullptr;
}

Window3D* WindowDirectory::find_by_id(int window_id) const
{
    return read_whole([&]() -> Window3D* {
        const size_t published = window_count.load(std::memory_order_relaxed);
        for (size_t i = 0; i < published; ++i)
            if (entries[i].id.load(std::memory_order_relaxed) == window_id)
                return entries[i].window.load(std::memory_order_relaxed);
        return nullptr;
    });
}

Window3D* WindowDirectory::find_by_thread(const vyk::Thread& thread) const
{
    return read_whole([&] { return scan_by_thread(thread); });
}

Window3D* WindowDirectory::find_current(const vyk::Thread& thread) const
{
    // Both reads sit in one pass, so the count and the main window belong to the same publication.
    return read_whole([&] {
        return window_count.load(std::memory_order_relaxed) == 1
                   ? main.load(std::memory_order_relaxed)
                   : scan_by_thread(thread);
    });
}

}  // namespace qoz
