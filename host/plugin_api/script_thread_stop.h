// The stop request of the script thread that calls. The core sets it for the run of a script
// on a thread of its own; a script host whose scripts the core cannot interrupt from outside
// (the Python plug-in) reads it on that thread, through KmodScript::thread_stop_request, and
// makes the script end once it is set.
#pragma once

#include <atomic>

namespace qoz {

class ScriptThreadStop {
public:
    // For the scope, the calling thread's stop request is `flag`, which must outlive it.
    explicit ScriptThreadStop(const std::atomic<bool>* flag);
    ~ScriptThreadStop();
    ScriptThreadStop(const ScriptThreadStop&) = delete;
    ScriptThreadStop& operator=(const ScriptThreadStop&) = delete;

    // The calling thread's stop request, null on a thread that runs no script of its own.
    static const std::atomic<bool>* current();

private:
    const std::atomic<bool>* previous_;
};

}  // namespace qoz
