// The interface through which the core compiles and runs every script, whatever its language:
// the Lua host of this library and the Python host of its plug-in implement it.
//
// Kept in this exact order: the Python plug-in is built against these slots.
#pragma once

#include <atomic>

#include "core/foundation/plugin.h"
#include "host/plugin_api/script_language.h"

namespace qoz {

class HostedScript;

class KmodScript : public vyk::Plugin {
public:
    KmodScript();
    ~KmodScript() override = 0;

    bool initialize() override = 0;
    bool terminate() override = 0;
    bool start() override = 0;
    bool stop() override = 0;
    // Registers the script libraries into the host's own states.
    virtual bool init_libs() = 0;
    virtual SCRIPT_LANGUAGE get_language() = 0;
    // Prefix of the libraries' global names, for libraries registered afterwards.
    virtual bool set_lib_prefix(const char* prefix) = 0;
    virtual bool share_scripts_states(bool share) = 0;
    // `lock` asks the host to serialise the call with its other locked calls.
    virtual bool execute_string(const char* text, bool lock) = 0;
    // `state`: a state handed out by create_new_script_state.
    virtual bool execute_string_v2(void* state, const char* text, bool lock) = 0;
    virtual bool execute_script(HostedScript* script, bool lock) = 0;
    // Compiles without running.
    virtual bool check_script_validity(const char* text, bool lock) = 0;
    virtual bool compile_script(HostedScript* script, bool lock) = 0;
    virtual bool cleanup_script(HostedScript* script) = 0;
    // The last error text (owned by the host), or null.
    virtual const char* get_error_message() = 0;
    // A new state with every script library.
    virtual void* create_new_script_state() = 0;
    virtual bool kill_script_state(void* state) = 0;
    virtual bool python_set_home_dir(const char* dir) = 0;
    // Prints every library's function list in one of four styles.
    virtual void dump_all_funcs(int style) = 0;
    // For a state from create_new_script_state that a thread of its own runs: once *stop
    // reads true, the script running in it meets an error. Call it on that thread, before the
    // run; the flag must outlive the state's use. False for a null state or flag, and from a
    // host that cannot stop a state from outside (the default), which reads
    // thread_stop_request instead.
    virtual bool set_stop_flag(void* state, const std::atomic<bool>* stop);
    // The run ends (the core's end_script_threads): the threads that the host's scripts start
    // themselves, not through the core, call nothing of the engine from now on and are told to
    // end, and the host waits for them within its grace. True once none of them can reach the
    // engine any more: ended, or each of its calls refused. The default, true: a host whose
    // scripts start no threads of their own (Lua's run on the core's script threads).
    virtual bool end_script_threads();

    // The stop request of the calling thread while the core runs a script on a thread of its
    // own, else null. A host whose scripts the core cannot interrupt from outside reads it
    // during a run and ends the script once it is set.
    static const std::atomic<bool>* thread_stop_request();
};

}  // namespace qoz
