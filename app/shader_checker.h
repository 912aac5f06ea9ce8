// The live-update server's shader checks. The connections that ask for checks ("/init" for
// OpenGL 4.3, "/init_gl2" for 2.1) share one hidden window with its context per version, made
// when the first of them asks and destroyed when the last of them ends: a window for each of
// 60 editors at once was more than the program could make, and their checks went unanswered.
// A context is current on one thread at a time, so one thread of the checker's own makes the
// windows, compiles every check in turn and destroys the windows.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/scene/gpu_shader_type.h"

struct QOZAPP_Window;

class ShaderChecker {
public:
    enum class Verdict {
        COMPILES,
        FAILS,
        // No check could run: no window of that version could be made, or the check waited
        // past its limit.
        NOT_CHECKED,
    };

    ShaderChecker() = default;
    // Ends the thread, as the last let_go does.
    ~ShaderChecker();
    ShaderChecker(const ShaderChecker&) = delete;
    ShaderChecker& operator=(const ShaderChecker&) = delete;

    // A connection asks for checks on that OpenGL version and holds the checker until it lets
    // go. The version's window is made now when there is none, and the call returns once it is
    // there; a window that cannot be made is logged and tried again at the next check.
    void hold(int gl_major, int gl_minor);
    // The connection's end: the last one to let go destroys the windows and ends the thread,
    // before it returns.
    void let_go();
    // Compiles the source as the stage on that version's window, in turn with every other
    // connection's checks. The compiler's messages go to the log. Only for a connection that
    // holds the checker.
    Verdict check(int gl_major, int gl_minor, qoz::GPU_SHADER_TYPE stage,
                  const std::string& source);

private:
    struct Request;
    struct Window {
        int gl_major = 0;
        int gl_minor = 0;
        QOZAPP_Window* window = nullptr;
    };

    std::shared_ptr<Request> submit(std::shared_ptr<Request> request);
    void start_thread();
    void end_thread();
    void serve();
    void answer(Request& request);
    QOZAPP_Window* window_for(int gl_major, int gl_minor);
    void destroy_windows();

    // The connections that hold the checker. Under `users_lock_`, which also orders the
    // thread's start and end: a thread that ends is joined before another starts.
    std::mutex users_lock_;
    int users_ = 0;
    std::thread thread_;

    // The requests waiting for the thread, and whether it takes more. Under `queue_lock_`.
    std::mutex queue_lock_;
    std::condition_variable queue_changed_;
    std::condition_variable answered_;
    std::deque<std::shared_ptr<Request>> queue_;
    bool taking_ = false;

    // The thread's own.
    std::vector<Window> windows_;
};
