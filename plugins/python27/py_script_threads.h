// The threads that Python scripts start themselves (the threading module's), at the end of a
// run. The run's end stops them before the windows and the scene go: from then on a call into
// the script libraries from such a thread raises SystemExit instead of running, and each of them
// still running is asked to end by SystemExit raised in it, again and again until it has ended,
// so that an `except` that catches one does not keep it running. A thread blocked in C (a long
// sleep, a read) meets its SystemExit when it comes back; until then it reaches nothing of the
// engine.
//
// The host's own threads (the render threads, the core's script threads, the live-update
// server) call into the interpreter through the host's operations, never as threads of their
// own: their calls are always taken.
#pragma once

#include <atomic>
#include <cstddef>

namespace qoz {

class PyScriptThreads {
public:
    // Marks the calling thread as inside one of the host's operations for the object's life.
    class HostCall {
    public:
        HostCall();
        ~HostCall();
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;
    };

    // With the interpreter lock held, which every library call holds while it runs: no call of
    // a script's thread is running when the door closes, and none runs after it.
    static void refuse_calls();
    // A new interpreter's threads are the scripts' of a new run.
    static void take_calls();
    // At the start of every library call: true, with SystemExit raised, when the call comes
    // from a script's own thread after the door closed.
    static bool refused()
    {
        return refusing_.load(std::memory_order_relaxed) && refused_here();
    }
    // With the interpreter lock held: raises SystemExit in every thread a script started that
    // still runs, and answers how many run.
    static size_t ask_to_end();

private:
    // Out of line: taken only once the door has closed.
    static bool refused_here();
    static std::atomic<bool> refusing_;
};

}  // namespace qoz
