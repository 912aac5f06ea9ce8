// The Lua 5.3 script host: makes Lua states with the standard libraries, LuaFileSystem,
// LuaSocket, MIME, the LuaSQL SQLite3 driver, the `gl` table, `print` and `print2`, registers
// the script libraries into them, and compiles and runs scripts and loose text in them.
//
// One host serves every window. A state is used by one thread at a time (each window's render
// thread has its own); what the threads share here, the list of states, the library prefix,
// the error texts and the host's own main and checking states, is guarded. Error texts are
// kept per thread: get_error_message answers the calling thread's last error, so one window's
// failure never shows up as another's.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "core/base/thread_lock.h"
#include "host/plugin_api/kmod_script.h"

struct lua_State;

namespace qoz {

class Kmod_Lua : public KmodScript {
public:
    Kmod_Lua();
    // Closes the states still open: a host destroyed without stop leaks nothing.
    ~Kmod_Lua() override;

    bool initialize() override;
    bool terminate() override;
    // Makes the main state and the state that checks texts; the script libraries come with
    // init_libs.
    bool start() override;
    // Closes every state this host made, also those handed out, and frees the scratch buffers
    // of the polyline library's table writers.
    bool stop() override;
    // Registers the script libraries into the main state, then into the checking state.
    bool init_libs() override;
    SCRIPT_LANGUAGE get_language() override;
    bool set_lib_prefix(const char* prefix) override;
    bool share_scripts_states(bool share) override;
    bool execute_string(const char* text, bool lock) override;
    bool execute_string_v2(void* state, const char* text, bool lock) override;
    // Never takes the lock: each window runs its own scripts on its own thread.
    bool execute_script(HostedScript* script, bool lock) override;
    bool check_script_validity(const char* text, bool lock) override;
    bool compile_script(HostedScript* script, bool lock) override;
    bool cleanup_script(HostedScript* script) override;
    const char* get_error_message() override;
    void* create_new_script_state() override;
    bool kill_script_state(void* state) override;
    bool python_set_home_dir(const char* dir) override;
    void dump_all_funcs(int style) override;

    // Once *stop reads true, the script running in the state meets an error at its next
    // function call or within a thousand instructions, and then at every instruction, so that
    // a pcall inside the script cannot swallow it for good. A script blocked inside a C
    // function meets it only when that function returns.
    bool set_stop_flag(void* state, const std::atomic<bool>* stop) override;

private:
    struct Data;

    lua_State* create_lua_state();
    bool _init_libs(lua_State* state);
    bool _init_global_funcs(lua_State* state);
    bool _init_qoz_libs(lua_State* state);
    void _sweep_memory(lua_State* state);
    bool kill_lua_state(lua_State* state);
    bool kill_all_lua_states();
    int _load_buffer(lua_State* state, const char* text, size_t length, const char* chunk_name);
    int _exe_chunck(lua_State* state, int status);
    bool _load_and_exe_buffer(lua_State* state, const char* text, size_t length,
                              const char* chunk_name);
    // Loads and runs text; a failure is kept as the last error and logged only with `trace`.
    bool run_buffer(lua_State* state, const char* text, size_t length, const char* chunk_name,
                    bool trace);
    // Runs what a load left on the stack (the chunk, or its error when `load_status` is not
    // LUA_OK) as run_buffer does, then empties the stack down to `top`.
    bool run_loaded(lua_State* state, int top, int load_status, bool trace);
    // Loads the script's source as a chunk: one named after the file its source comes from,
    // its lines numbered as in that file, or else one named after the script.
    int load_script_chunk(lua_State* state, HostedScript* script);
    // Takes the error value off the top of the stack, keeps its text as the calling thread's
    // last error and, with `trace`, logs it. The kept text, or null when the value was no text.
    const char* _read_error(lua_State* state, bool runtime, bool trace);
    // Keeps the text as the calling thread's last error; answers the kept text.
    const char* keep_error(const std::string& message);
    // A script without a name cannot be filed under it: logged as an error that says where
    // the script's text is, and kept as the last error.
    void report_nameless_script(HostedScript* script);

    Data* data;
    std::atomic<lua_State*> master_state{nullptr};
    std::atomic<lua_State*> test_state{nullptr};
    // Serialises the calls made with `lock` set.
    vyk::ThreadLock lock;
    std::atomic<bool> share_states{true};
};

}  // namespace qoz
