// Names that are no regular file, for the tests of every reader of files by name: a file's name
// taken by a folder, a named pipe, a device (a link to /dev/null) or nothing at all, each in a
// folder of its own, so that a reader that picks its way by the name's extension still reaches
// its open. A reader or a writer that waited on the pipe would hold the test for good: a
// watchdog opens the pipe's other ends after a bounded wait, which lets either go on, and the
// test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct NameInPlace {
    const char* kind;
    // The set's and the kind's folders and the file name: "names_Ab12Cd/pipe_in_place/a.glsl".
    // A log line that names the file holds it, whether the line gives the whole path or the
    // name as a scene gave it.
    std::string relative;
    // The folder the kinds' folders are in, with a closing separator, then `relative`.
    std::string path;
    bool is_pipe;
    // What a refusal gives as its reason for this kind of name.
    const char* reason;
};

class NamesNotFiles {
public:
    // `folder`: an existing folder, with or without a closing separator. The kinds' folders go
    // into a new folder of their own there, so that one folder may hold several sets.
    NamesNotFiles(const std::string& folder, const std::string& name)
    {
        const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        std::string own = base + "names_XXXXXX";
        EXPECT_NE(mkdtemp(&own[0]), nullptr) << own;
        const std::string set = own.substr(base.size()) + "/";
        add(base, "folder", set + "folder_in_place", name, false, "a folder, not a file");
        add(base, "named pipe", set + "pipe_in_place", name, true, "a named pipe, not a file");
        add(base, "device", set + "device_in_place", name, false, "a device, not a file");
        add(base, "missing", set + "nothing_in_place", name, false, "No such file or directory");
        EXPECT_EQ(mkdir(names_[0].path.c_str(), 0700), 0) << names_[0].path;
        EXPECT_EQ(mkfifo(names_[1].path.c_str(), 0600), 0) << names_[1].path;
        EXPECT_EQ(symlink("/dev/null", names_[2].path.c_str()), 0) << names_[2].path;
    }

    const std::vector<NameInPlace>& all() const { return names_; }

private:
    void add(const std::string& base, const char* kind, const std::string& folder,
             const std::string& name, bool is_pipe, const char* reason)
    {
        EXPECT_EQ(mkdir((base + folder).c_str(), 0700), 0) << base + folder;
        const std::string relative = folder + "/" + name;
        names_.push_back({kind, relative, base + relative, is_pipe, reason});
    }

    std::vector<NameInPlace> names_;
};

// Runs `call` on the calling thread (a GL call needs its context's thread). When it has not
// returned after `bound` and `name` is a pipe, a watchdog opens the pipe's reading end once and
// its writing end again and again, until it has: an open that waits on the pipe then returns,
// and a reader reads its end. True when the call returned without that help.
template <class Call>
bool returns_without_waiting(const NameInPlace& name, Call&& call,
                             std::chrono::milliseconds bound = std::chrono::seconds(5))
{
    if (!name.is_pipe) {
        call();
        return true;
    }
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    std::atomic<bool> helped{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (done_changed.wait_for(lock, bound, [&] { return done; }))
            return;
        helped = true;
        // An open to write waits for a reader as one to read waits for a writer: the watchdog
        // is both. Its reading end stays open until the call returns, so that what a freed
        // writer writes finds a reader rather than a broken pipe.
        const int reader = open(name.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        while (!done) {
            lock.unlock();
            const int writer = open(name.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                close(writer);
            lock.lock();
            done_changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; });
        }
        if (reader >= 0)
            close(reader);
    });
    call();
    {
        std::lock_guard<std::mutex> guard(mutex);
        done = true;
    }
    done_changed.notify_all();
    watchdog.join();
    return !helped;
}
