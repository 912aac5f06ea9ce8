// The video thread's task queue and the layer's lock.
//
// SDL windows are made and destroyed only on the thread that initialised video (the video
// thread). Other threads post that work here and wait a bounded time for it. The video thread
// serves the queue whenever it waits: in serve_tasks_until and while it waits for the layer's
// lock, which a thread may hold while it waits for its own posted work.
#pragma once

#include <functional>

namespace platform {

// Runs the job on the video thread: at once when called there, else posted and waited for.
// A job that the video thread has not begun within the task timeout is dropped, logged with
// `what`, and the answer is false. Without initialised video the answer is false.
bool run_on_video_thread(const char* what, const std::function<void()>& job);

// How long a posted job may wait for the video thread (5,000 ms unless set).
void set_task_timeout_ms(int ms);
int task_timeout_ms();

// On the video thread: runs every posted job. Elsewhere: nothing.
void serve_tasks();
// On the video thread: serves the queue until `done` answers true or timeout_ms pass; answers
// `done`'s last answer. Elsewhere it only waits, polling `done`.
bool serve_tasks_until(const std::function<bool()>& done, int timeout_ms);
// Tells the threads in serve_tasks_until that what their `done` watches may have changed, so
// that they ask at once rather than at their next poll. Not for signal handlers.
void wake_task_waiters();

// The layer's lock: one thread at a time sets SDL's GL attributes and makes windows and
// contexts that read them. Not recursive.
void lock_layer();
void unlock_layer();

}  // namespace platform
