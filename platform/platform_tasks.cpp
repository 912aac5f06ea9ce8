#include "platform/platform_tasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/platform_report.h"
#include "platform/platform_video.h"

namespace platform {

namespace {

typedef std::chrono::steady_clock Clock;

struct Task {
    std::function<void()> job;
    bool started = false;
    bool done = false;
};

// One mutex and one condition for the queue and the layer's lock together: the video thread
// waits for either with a single wait, so it can serve the queue while it waits for the lock.
// Never destroyed: a thread given up on at its limit may still wake the waiters while the
// process ends.
std::mutex& g_mutex = *new std::mutex;
std::condition_variable& g_changed = *new std::condition_variable;
std::deque<std::shared_ptr<Task>> g_queue;
bool g_layer_held = false;
// Counts the wake-ups: a waiter that saw a count before asking its `done` does not sleep
// through a wake-up that came while it asked.
unsigned long g_wake_ups = 0;
std::atomic<int> g_timeout_ms{5000};

// Runs the queued jobs, without the mutex while each runs. Called on the video thread only.
void run_queued(std::unique_lock<std::mutex>& lock)
{
    while (!g_queue.empty()) {
        std::shared_ptr<Task> task = g_queue.front();
        g_queue.pop_front();
        task->started = true;
        lock.unlock();
        task->job();
        lock.lock();
        task->done = true;
        g_changed.notify_all();
    }
}

}  // namespace

bool run_on_video_thread(const char* what, const std::function<void()>& job)
{
    if (on_video_thread()) {
        job();
        return true;
    }
    if (!video_is_initialised())
        return false;
    std::shared_ptr<Task> task = std::make_shared<Task>();
    task->job = job;
    const int timeout_ms = g_timeout_ms;
    std::unique_lock<std::mutex> lock(g_mutex);
    g_queue.push_back(task);
    g_changed.notify_all();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // Once begun, a job is waited for to its end: it works on the caller's data.
    while (!task->started && Clock::now() < deadline)
        g_changed.wait_until(lock, deadline);
    if (!task->started) {
        g_queue.erase(std::find(g_queue.begin(), g_queue.end(), task));
        lock.unlock();
        report_error("Platform - %s: the video thread did not take the task within %d ms",
                     what ? what : "", timeout_ms);
        return false;
    }
    g_changed.wait(lock, [&task] { return task->done; });
    return true;
}

void set_task_timeout_ms(int ms) { g_timeout_ms = std::max(ms, 0); }

int task_timeout_ms() { return g_timeout_ms; }

void serve_tasks()
{
    if (!on_video_thread())
        return;
    std::unique_lock<std::mutex> lock(g_mutex);
    run_queued(lock);
}

bool serve_tasks_until(const std::function<bool()>& done, int timeout_ms)
{
    const bool serving = on_video_thread();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    // `done` may change without a wake-up (a signal handler, a thread that does not call
    // wake_task_waiters): it is polled at this interval too.
    const std::chrono::milliseconds poll(5);
    std::unique_lock<std::mutex> lock(g_mutex);
    for (;;) {
        if (serving)
            run_queued(lock);
        const unsigned long wake_ups = g_wake_ups;
        lock.unlock();
        const bool finished = done();
        lock.lock();
        if (finished)
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        // A task posted or a wake-up that came while `done` was asked is not waited for.
        const bool missed = g_wake_ups != wake_ups || (serving && !g_queue.empty());
        if (!missed)
            g_changed.wait_until(lock, std::min(deadline, now + poll));
    }
}

void wake_task_waiters()
{
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        ++g_wake_ups;
    }
    g_changed.notify_all();
}

void lock_layer()
{
    const bool serving = on_video_thread();
    std::unique_lock<std::mutex> lock(g_mutex);
    while (g_layer_held) {
        if (serving)
            run_queued(lock);
        if (!g_layer_held)
            break;
        g_changed.wait(lock);
    }
    g_layer_held = true;
}

void unlock_layer()
{
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        g_layer_held = false;
    }
    g_changed.notify_all();
}

}  // namespace platform
