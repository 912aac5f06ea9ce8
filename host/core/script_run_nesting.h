// How deep the script runs of one thread lie inside one another. A script run by name runs
// inside the call of the script that asked for it, on the same thread and its stack. One that
// runs itself in a new Lua state each time never meets Lua's own limit, which counts the calls
// within one state; Python's limit counts its own frames and stops a Python script only after
// some 500 runs, 1.5 MiB of stack under the address checker. This count is the thread's own,
// across states and languages.
#pragma once

namespace qoz {

class ScriptRunNesting {
public:
    // A scene runs a script from a script a few levels deep. A level takes about 1.5 KiB of
    // stack in the program and 2.5 to 3 KiB under the address checker (a Lua script in a state
    // of its own, a Python script, either running the other). The threads that run scripts
    // (render threads, script threads, Python's threads) get the system's default stack: 8 MiB,
    // 2 MiB where the stack size is unlimited. The limit's levels then take under 100 KiB and
    // leave the deepest script nearly the whole stack for its own calls.
    static constexpr int LIMIT = 32;

    // Enters one more run on the calling thread, unless LIMIT runs are open there already.
    ScriptRunNesting();
    // Leaves the run this one entered.
    ~ScriptRunNesting();
    ScriptRunNesting(const ScriptRunNesting&) = delete;
    ScriptRunNesting& operator=(const ScriptRunNesting&) = delete;

    // False when the thread had LIMIT runs open: nothing was entered, and the run must not
    // start.
    bool entered() const { return entered_; }

private:
    bool entered_;
};

}  // namespace qoz
