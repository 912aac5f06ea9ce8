// What the tests of watched files use: the opens of a file counted as the system reports them,
// and a file dated back as if saved a while ago.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <string>

// Counts the opens of one file by anyone (inotify), so that a test tells a watcher that reads
// a file from one that only looks at its stamp: a stat opens nothing. The test's own writes to
// the file count too: take the count before looking.
class FileOpenCount {
public:
    explicit FileOpenCount(const std::string& path)
        : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(watch_, 0);
        EXPECT_GE(inotify_add_watch(watch_, path.c_str(), IN_OPEN), 0) << path;
    }
    ~FileOpenCount()
    {
        if (watch_ >= 0)
            close(watch_);
    }
    FileOpenCount(const FileOpenCount&) = delete;
    FileOpenCount& operator=(const FileOpenCount&) = delete;

    // The opens since the last take. The events of an open are queued before the open returns.
    size_t take()
    {
        size_t opens = 0;
        alignas(inotify_event) char events[4096];
        ssize_t length;
        while (watch_ >= 0 && (length = read(watch_, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                opens += (event->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int watch_;
};

// As an editor's save of a minute ago: a change within the last seconds may be followed by
// another in the same tick of the file system's clock, which a watcher can tell only by reading.
inline void date_back(const std::string& path)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec earlier{now.tv_sec - 60, now.tv_nsec};
    const timespec times[2] = {earlier, earlier};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}
