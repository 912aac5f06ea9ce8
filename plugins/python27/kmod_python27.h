// The Python script host: one embedded interpreter (the system's Python 3) shared by every
// window, with one `__main__` dictionary as the globals of every script and command.
//
// Any thread may call in: every operation takes the interpreter lock, and enters through a
// guard that counts the calls inside, so that stop finalizes only an interpreter nobody uses.
// Error texts are kept per calling thread, as the Lua host keeps them.
#pragma once

#include <memory>

#include "host/core/kmod_script.h"

namespace qoz {

class Kmod_Python27 : public KmodScript {
public:
    Kmod_Python27();
    // Does not finalize the interpreter: the host stops the plug-in before it destroys it.
    ~Kmod_Python27() override;

    bool initialize() override;
    bool terminate() override;
    // Brings the interpreter up once; false, logged, when it cannot start (a bad home folder),
    // and every later operation then answers false.
    bool start() override;
    // Finalizes the interpreter once no call is inside any more (a bounded wait); false, with
    // the interpreter left up and closed to new calls, when one stays inside.
    bool stop() override;
    // Registers the script modules under the library prefix.
    bool init_libs() override;
    SCRIPT_LANGUAGE get_language() override;
    bool set_lib_prefix(const char* prefix) override;
    bool share_scripts_states(bool share) override;
    bool execute_string(const char* text, bool lock) override;
    bool execute_string_v2(void* state, const char* text, bool lock) override;
    bool execute_script(Script* script, bool lock) override;
    bool check_script_validity(const char* text, bool lock) override;
    bool compile_script(Script* script, bool lock) override;
    bool cleanup_script(Script* script) override;
    // The calling thread's last error text, or null.
    const char* get_error_message() override;
    void* create_new_script_state() override;
    bool kill_script_state(void* state) override;
    bool python_set_home_dir(const char* dir) override;
    void dump_all_funcs(int style) override;

    // The interpreter lock for callers outside the operations: a token from the first for the
    // second. Nothing in the system calls them.
    int _acquire_gil();
    void _release_gil(int token);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

}  // namespace qoz
