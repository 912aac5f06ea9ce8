// The Python script host: one embedded interpreter (the system's Python 3) shared by every
// window, with one `__main__` dictionary as the globals of every script and command.
//
// Any thread may call in: every operation takes the interpreter lock, and enters through a
// guard that counts the calls inside, so that stop finalizes only an interpreter nobody uses.
// Error texts are kept per calling thread, as the Lua host keeps them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/foundation/plugin_life_cycle.h"
#include "host/plugin_api/kmod_script.h"

typedef struct _object PyObject;

namespace qoz {

class Kmod_Python27 : public KmodScript {
public:
    static constexpr vyk::PluginIdentity IDENTITY = {
        vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE, "Python27",
        "Python 3.11 (64-bit) host api plugin for QOZ engine (Zorvane)"};

    Kmod_Python27();
    // Does not finalize the interpreter: the host stops the plug-in before it destroys it.
    ~Kmod_Python27() override;

    bool initialize() override;
    bool terminate() override;
    // Brings the interpreter up once (later calls only open it to calls again); false, logged,
    // when it cannot start (a bad home folder), and every later operation then answers false.
    // Also false, logged, while threads that an earlier stop let go still run once each has
    // had the grace to end.
    bool start() override;
    // Finalizes the interpreter once no call is inside any more (a bounded wait); false, with
    // the interpreter left up and closed to new calls, when one stays inside. The threads the
    // scripts started get a grace to end; those still running then are logged and let go.
    bool stop() override;
    // The run ends: from now on the threads the scripts started (the threading module's) call
    // nothing of the engine (py_script_threads.h), and each of them still running is told to
    // end, until all have or the grace is over; those left are let go at the finalization.
    // True: none of them reaches the engine any more.
    bool end_script_threads() override;
    // Registers the script modules under the library prefix.
    bool init_libs() override;
    SCRIPT_LANGUAGE get_language() override;
    bool set_lib_prefix(const char* prefix) override;
    bool share_scripts_states(bool share) override;
    bool execute_string(const char* text, bool lock) override;
    bool execute_string_v2(void* state, const char* text, bool lock) override;
    bool execute_script(HostedScript* script, bool lock) override;
    bool check_script_validity(const char* text, bool lock) override;
    bool compile_script(HostedScript* script, bool lock) override;
    bool cleanup_script(HostedScript* script) override;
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
    class Call;

    // ---- Life cycle ----
    // Python 3 configured as this host runs it; false, logged, when it did not start.
    bool _initialize_interpreter();
    // The site module's paths (site-packages) once the interpreter runs; a warning without it.
    void _import_site();
    // Py_FinalizeEx, waiting for the threads the scripts started until the grace that the
    // run's end gave them is over (a whole grace without one), and logging those it lets go.
    void _finalize();
    // With the interpreter lock: closes the engine to the scripts' threads and tells each of
    // them to end; answers how many still run.
    size_t _ask_script_threads_to_end();
    // The threads an earlier finalization let go that still run, once each has had the grace
    // to end.
    static size_t threads_of_the_last_run();

    // ---- Compiling and running (the interpreter lock held) ----
    bool _compile(HostedScript* script);
    // New code of the script's source with carriage returns cleaned, or null with the
    // exception pending (none when there is no source).
    PyObject* _compile_source(HostedScript* script);
    void _cleanup_crlf(char* text);
    // A run in live mode: reloaded from the file when due (a file that cannot be read keeps
    // the text the script had), compiled and run anew. The first failure of each new text is
    // logged with its file and line; the same text failing again stays quiet.
    bool _run_live(HostedScript* script);
    // Takes the pending exception of a live run into the script's and the thread's error,
    // "file:line: Type: text"; logged when it is the text's first failure.
    void _live_error(HostedScript* script, bool compiling);

    // ---- Compiled code ----
    // Releases the script's code when it is of the running interpreter and forgets it.
    void _free_script_bytecode(HostedScript* script);
    void _forget_code(HostedScript* script);
    // Code of an interpreter since finalized is forgotten unreleased and the script compiled
    // afresh at its next run.
    void _drop_stale_code(HostedScript* script);

    // ---- Errors ----
    // Takes the pending exception into the error message of the script (when given) and the
    // calling thread's last error; nothing without one.
    void _py_error_handler(HostedScript* script);
    void _set_error_msg(const char* text);
    const char* _get_error_msg();
    // Keeps the reason no call enters the interpreter from now on, logged as an error when
    // asked.
    void _keep_refusal_reason(const std::string& reason, bool log_it);
    // A compile or run the interpreter refused: false, with the reason as the calling thread's
    // error, so that the caller's message names it.
    bool _refused();

    std::unique_ptr<Data> d;
};

}  // namespace qoz
