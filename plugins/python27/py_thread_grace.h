// The threads that scripts start, at the interpreter's finalization.
//
// The finalization waits for every non-daemon thread of the threading module to end, so one
// that never ends would hang the program's exit. Here that wait is bounded: once a grace is over,
// the threads still running are reported and let go, as daemon threads are; the interpreter
// ends any of them that runs Python again. They may still sit in this plug-in's code, which then
// stays loaded, and a new interpreter must not start under them: their thread records are of
// the finalized one.
#pragma once

#include <chrono>
#include <functional>

namespace qoz {

class PyThreadGrace {
public:
    // Called once the grace is over for each non-daemon thread still running, by its name.
    using Report = std::function<void(const char* name)>;

    // With the interpreter lock held, right before Py_FinalizeEx and on the stack across it:
    // the finalization waits at most `grace` for the scripts' threads, after the threading
    // module's own exit callbacks. False, with the finalization left to wait as it always does,
    // when the threading module is not as this expects it.
    bool bound_the_wait(std::chrono::milliseconds grace, Report report);

    // Once Py_FinalizeEx has returned: keeps what the threads left running need.
    void after_finalization();

    // How many threads that an earlier finalization let go (daemon ones too) still run in this
    // process: the interpreter may start again only when none does.
    static size_t threads_still_running();

    // Called by the bounded wait for each thread still running.
    void left_running(const char* name, unsigned long native_id, bool daemon);

private:
    Report report_;
    bool any_left_ = false;
};

}  // namespace qoz
