#include "host/lua/kmod_lua.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/base/utils.h"
#include "host/lua/lua_gl.h"
#include "host/lua/lua_guard.h"
#include "host/lua/lua_lib_polyline.h"
#include "host/lua/lua_lib_registry.h"
#include "host/lua/lua_modules.h"
#include "host/plugin_api/hosted_script.h"
#include "host/plugin_api/lua_host_factory.h"

namespace qoz {

namespace {

// Kept: the version text of the host's first trace.
const char* const LUA_VERSION_TEXT = "Lua 5.3.4";
const char* const CHECK_CHUNK_NAME = "qoz_lua_test";
const char* const DIRECT_CHUNK_NAME = "qoz_direct_exe_lua";

// Holds the host lock for one scope when the caller asked for it.
class OptionalLock {
public:
    OptionalLock(vyk::ThreadLock& lock, bool take) : lock_(take ? &lock : nullptr)
    {
        if (lock_)
            lock_->acquire();
    }
    ~OptionalLock()
    {
        if (lock_)
            lock_->release();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    vyk::ThreadLock* lock_;
};

// ---- Script chunks ----

// What lua_load reads of a script whose source has a place: line breaks that move the text
// down to its line in its file, then the text.
struct PlacedChunk {
    std::string padding;
    const char* text;
    size_t length;
    int pieces_read = 0;
};

const char* read_placed_chunk(lua_State*, void* data, size_t* size)
{
    PlacedChunk* chunk = static_cast<PlacedChunk*>(data);
    // An empty piece would end the chunk early: the padding is skipped when there is none.
    if (chunk->pieces_read == 0 && chunk->padding.empty())
        chunk->pieces_read = 1;
    switch (chunk->pieces_read++) {
    case 0:
        *size = chunk->padding.size();
        return chunk->padding.data();
    case 1:
        *size = chunk->length;
        return chunk->text;
    default:
        *size = 0;
        return nullptr;
    }
}

// ---- Stopping a script that runs on a thread of its own ----

// The flag lives in the state's extra space, which the coroutines it makes copy: the hook
// reads it at every call without a lookup.
static_assert(LUA_EXTRASPACE >= sizeof(void*), "the stop flag needs the extra space");
// Instructions between two looks at the flag in code that calls nothing.
const int STOP_HOOK_INSTRUCTIONS = 1000;

const std::atomic<bool>*& stop_flag_of(lua_State* state)
{
    return *static_cast<const std::atomic<bool>**>(lua_getextraspace(state));
}

// Looks at every call too: a loop around a blocking C function (socket.sleep) meets the
// error at its next call, however few instructions it runs.
void stop_hook(lua_State* state, lua_Debug*)
{
    const std::atomic<bool>* stop = stop_flag_of(state);
    if (!stop || !stop->load())
        return;
    // From now on at every instruction: a pcall that caught this error returns into the next
    // instruction, which raises it again outside that pcall.
    lua_sethook(state, stop_hook, LUA_MASKCOUNT, 1);
    luaL_error(state, "script stopped: its thread has to end");
}

// ---- Functions every state gets ----

// Each string or number argument becomes one line; other arguments are skipped.
template <void (*trace)(const char*)>
int print_arguments(lua_State* state)
{
    int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i) {
        int type = lua_type(state, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER)
            trace(lua_tostring(state, i));
    }
    return 0;
}

// Opens the libraries of a new state. Runs inside lua_pcall, so it keeps nothing that needs
// destroying when Lua leaves it by an error.
int open_libraries(lua_State* state)
{
    vyk::Plugin* host = static_cast<vyk::Plugin*>(lua_touserdata(state, 1));
    luaL_openlibs(state);

    luaL_requiref(state, "lfs", luaopen_lfs, 1);
    lua_pop(state, 1);
    host->tracef("LuaFileSystem initialized ok.");

    // Filed under the cores' own module names, so that the Lua halves of LuaSocket, when
    // a script requires them, extend these same tables.
    luaL_requiref(state, "socket.core", luaopen_socket_core, 0);
    lua_setglobal(state, "socket");
    host->tracef("LuaSocket core initialized ok.");

    luaL_requiref(state, "mime.core", luaopen_mime_core, 0);
    lua_setglobal(state, "mime");
    host->tracef("Mime core initialized ok.");

    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(state, luaopen_luasql_sqlite3);
    lua_setfield(state, -2, "luasql");
    lua_pop(state, 1);
    host->tracef("LuaSQL SQLite3 driver initialized ok.");

    luaL_requiref(state, "gl", LuaGL::open, 1);
    lua_pop(state, 1);
    return 0;
}

// Re-reads a live-coded script's file. A text that changed is a new edit: its first failure
// is logged again, while a text left broken stays quiet however often it is re-read.
void reload_live_source(HostedScript* script)
{
    std::string before;
    script->copy_source_code(&before);
    if (!script->update_from_file(nullptr))
        return;
    std::string after;
    script->copy_source_code(&after);
    if (after != before)
        script->set_error_count(0);
}

}  // namespace

struct Kmod_Lua::Data {
    // Guards everything below: the render threads make and kill states, set errors and read
    // the prefix while the host thread changes it at a scene load.
    vyk::ThreadLock shared_lock;
    std::string lib_prefix = "kq_";
    std::vector<lua_State*> states;
    // Node-based: a thread's text stays where it is while other threads add theirs.
    std::unordered_map<std::thread::id, std::string> error_messages;

    // A Lua state breaks when two threads use it at once, and any state may be shared: the
    // host's main state runs loose text from any render thread and the scripts compiled without
    // a state of their own, and a window's master state is handed to the script records of its
    // layers, which other windows on the same layers run too. So each state is used by one
    // thread at a time. The guards are recursive: a script running in a state may call back
    // into the host. The checking state serves every validity check. Order: the host lock,
    // then these.
    std::recursive_mutex main_state_use;
    std::mutex test_state_use;
    // One guard per state this host made, kept while the state lives; a user holds its own
    // reference, so a guard outlives a state killed while in use.
    std::unordered_map<const lua_State*, std::shared_ptr<std::recursive_mutex>> state_use;

    std::string prefix()
    {
        vyk::ThreadLockGuard guard(shared_lock);
        return lib_prefix;
    }

    struct StateTurn {
        std::shared_ptr<std::recursive_mutex> guard;
        std::unique_lock<std::recursive_mutex> held;
    };

    // Waits for the state's turn; a state this host did not make has no guard.
    StateTurn use(lua_State* state, lua_State* main_state)
    {
        StateTurn turn;
        if (!state)
            return turn;
        if (state == main_state) {
            turn.held = std::unique_lock<std::recursive_mutex>(main_state_use);
            return turn;
        }
        {
            vyk::ThreadLockGuard guard(shared_lock);
            auto found = state_use.find(state);
            if (found != state_use.end())
                turn.guard = found->second;
        }
        if (turn.guard)
            turn.held = std::unique_lock<std::recursive_mutex>(*turn.guard);
        return turn;
    }
};

Kmod_Lua::Kmod_Lua() : data(new Data)
{
    set_name("Lua");
    set_description("Lua host api core plugin for qoz engine.");
    set_version(0, 1, 0);
}

Kmod_Lua::~Kmod_Lua()
{
    kill_all_lua_states();
    delete data;
}

// ---- Life cycle ----

bool Kmod_Lua::initialize()
{
    if (initialized_)
        return true;
    vyk::LogMgr::get()->tracef_debug("plugin %s (id=%d) - initialize()", get_name(), get_id());
    initialized_ = true;
    return true;
}

bool Kmod_Lua::terminate()
{
    if (!initialized_)
        return true;
    vyk::LogMgr::get()->tracef_debug("plugin %s (id=%d) - terminate()", get_name(), get_id());
    initialized_ = false;
    return true;
}

bool Kmod_Lua::start()
{
    if (started_)
        return true;
    tracef("Lua version: %s", LUA_VERSION_TEXT);
    lua_State* master = create_lua_state();
    lua_State* test = create_lua_state();
    if (!master || !test) {
        kill_lua_state(master);
        kill_lua_state(test);
        tracef_error("unable to create the Lua states.");
        return false;
    }
    master_state = master;
    test_state = test;
    tracef("Lua initialized ok.");
    started_ = true;
    return true;
}

bool Kmod_Lua::stop()
{
    if (!started_)
        return true;
    LuaLibQozPolyline::free_scratch_buffers();
    kill_all_lua_states();
    master_state = nullptr;
    test_state = nullptr;
    started_ = false;
    return true;
}

bool Kmod_Lua::init_libs()
{
    bool master, test;
    {
        lua_State* state = master_state;
        auto in_use = data->use(state, state);
        master = _init_qoz_libs(state);
    }
    {
        std::lock_guard<std::mutex> in_use(data->test_state_use);
        test = _init_qoz_libs(test_state);
    }
    return master && test;
}

SCRIPT_LANGUAGE Kmod_Lua::get_language() { return SCRIPT_LANGUAGE_LUA; }

bool Kmod_Lua::set_lib_prefix(const char* prefix)
{
    if (!prefix)
        return false;
    vyk::ThreadLockGuard guard(data->shared_lock);
    data->lib_prefix = prefix;
    return true;
}

bool Kmod_Lua::share_scripts_states(bool share)
{
    share_states = share;
    return true;
}

// ---- Running text ----

bool Kmod_Lua::execute_string(const char* text, bool lock)
{
    if (!text)
        return false;
    OptionalLock held(this->lock, lock);
    lua_State* state = master_state;
    auto in_use = data->use(state, state);
    return _load_and_exe_buffer(state, text, strlen(text), DIRECT_CHUNK_NAME);
}

bool Kmod_Lua::execute_string_v2(void* state, const char* text, bool lock)
{
    if (!state || !text)
        return false;
    OptionalLock held(this->lock, lock);
    auto in_use = data->use(static_cast<lua_State*>(state), master_state);
    return _load_and_exe_buffer(static_cast<lua_State*>(state), text, strlen(text),
                                DIRECT_CHUNK_NAME);
}

bool Kmod_Lua::check_script_validity(const char* text, bool lock)
{
    lua_State* state = test_state;
    if (!text || !state)
        return false;
    OptionalLock held(this->lock, lock);
    std::lock_guard<std::mutex> in_use(data->test_state_use);
    int top = lua_gettop(state);
    int status = _load_buffer(state, text, strlen(text), CHECK_CHUNK_NAME);
    if (status != LUA_OK)
        _read_error(state, false, true);
    // The compiled chunk is only a test: dropped, so repeated checks leave nothing behind.
    lua_settop(state, top);
    return status == LUA_OK;
}

// ---- Scripts ----

bool Kmod_Lua::compile_script(HostedScript* script, bool lock)
{
    if (!script)
        return false;
    OptionalLock held(this->lock, lock);
    // The name first: a nameless script asking for a state of its own would otherwise get a
    // new one at every attempt, that is at every frame.
    const char* name = script->get_name();
    if (!name) {
        script->set_errors_state(true);
        report_nameless_script(script);
        return false;
    }
    lua_State* state = static_cast<lua_State*>(script->get_script_state());
    if (!state && script->get_lua_create_new_state())
        state = static_cast<lua_State*>(create_new_script_state());
    else if (!state)
        state = master_state;
    script->set_script_state(state);
    if (!state)
        return false;
    auto in_use = data->use(state, master_state);
    int top = lua_gettop(state);
    if (load_script_chunk(state, script) != LUA_OK) {
        script->set_compiled(false);
        script->set_errors_state(true);
        _read_error(state, false, true);
        lua_settop(state, top);
        return false;
    }
    script->set_errors_state(false);
    script->set_compiled(true);
    // A script compiles after each new text: its first failure is logged again.
    script->set_error_count(0);
    // Raw: a script's metatable on the globals cannot turn the host's own store into an error.
    lua_pushglobaltable(state);
    lua_pushstring(state, name);
    lua_pushvalue(state, -3);
    lua_rawset(state, -3);
    lua_settop(state, top);
    return true;
}

bool Kmod_Lua::execute_script(HostedScript* script, bool)
{
    if (!script)
        return false;
    // Render threads that run one script in one state take their turns from the compile check
    // on: the check and the compile read and write the script's own record.
    lua_State* const checked_in = static_cast<lua_State*>(script->get_script_state());
    auto in_turn = data->use(checked_in, master_state);
    if (!script->is_compiled())
        compile_script(script, false);
    if (!script->is_compiled())
        return false;
    lua_State* state = static_cast<lua_State*>(script->get_script_state());
    if (!state)
        return false;
    // Only a compile that gave the script another state needs that state's turn as well.
    auto in_use = state == checked_in ? Data::StateTurn{} : data->use(state, master_state);
    const char* name = script->get_name();

    if (script->get_update_from_file_every_frame()) {
        // A reload that finds the file missing, empty or unreadable runs the text the script
        // last took, as every frame between reloads does: never the one it was compiled with.
        if (script->get_frame_update_state())
            reload_live_source(script);
        const bool trace_failure = script->get_error_count() < 1;
        const int top = lua_gettop(state);
        bool done = run_loaded(state, top, load_script_chunk(state, script), trace_failure);
        if (!done)
            script->set_error_count(script->get_error_count() + 1);
        return done;
    }

    int top = lua_gettop(state);
    lua_pushglobaltable(state);
    lua_pushstring(state, name);
    if (lua_rawget(state, -2) == LUA_TNIL) {
        lua_settop(state, top);
        return false;
    }
    lua_remove(state, -2);
    bool done = lua_pcall(state, 0, 0, 0) == LUA_OK;
    if (!done) {
        // A FRAME script failing every frame writes its first error only.
        const bool trace_failure = script->get_error_count() < 1;
        script->set_error_count(script->get_error_count() + 1);
        _read_error(state, true, trace_failure);
    }
    lua_settop(state, top);
    return done;
}

bool Kmod_Lua::cleanup_script(HostedScript* script) { return script != nullptr; }

const char* Kmod_Lua::get_error_message()
{
    vyk::ThreadLockGuard guard(data->shared_lock);
    auto found = data->error_messages.find(std::this_thread::get_id());
    return found == data->error_messages.end() ? nullptr : found->second.c_str();
}

// ---- States ----

void* Kmod_Lua::create_new_script_state()
{
    lua_State* state = create_lua_state();
    if (state)
        _init_qoz_libs(state);
    return state;
}

bool Kmod_Lua::kill_script_state(void* state)
{
    return kill_lua_state(static_cast<lua_State*>(state));
}

bool Kmod_Lua::python_set_home_dir(const char*) { return false; }

bool Kmod_Lua::set_stop_flag(void* state, const std::atomic<bool>* stop)
{
    if (!state || !stop)
        return false;
    lua_State* lua = static_cast<lua_State*>(state);
    stop_flag_of(lua) = stop;
    // Coroutines the script makes later take the hook and the flag over from this state.
    lua_sethook(lua, stop_hook, LUA_MASKCALL | LUA_MASKCOUNT, STOP_HOOK_INSTRUCTIONS);
    return true;
}

void Kmod_Lua::dump_all_funcs(int style) { lua_libs_dump_listed(data->prefix().c_str(), style); }

lua_State* Kmod_Lua::create_lua_state()
{
    lua_State* state = luaL_newstate();
    if (!state) {
        tracef_error("unable to create a Lua state.");
        return nullptr;
    }
    _sweep_memory(state);
    if (!_init_libs(state)) {
        lua_close(state);
        return nullptr;
    }
    vyk::ThreadLockGuard guard(data->shared_lock);
    data->states.push_back(state);
    data->state_use[state] = std::make_shared<std::recursive_mutex>();
    return state;
}

bool Kmod_Lua::_init_libs(lua_State* state)
{
    // Behind the guard too: the host's traces run inside Lua's protected call.
    return lua_protected_call(state, lua_guarded<open_libraries>,
                              static_cast<vyk::Plugin*>(this), "Lua state libraries") &&
        _init_global_funcs(state);
}

bool Kmod_Lua::_init_global_funcs(lua_State* state)
{
    bool print = _register_func(state, "print", lua_guarded<print_arguments<&Utils::trace>>);
    bool print2 =
        _register_func(state, "print2", lua_guarded<print_arguments<&Utils::trace_v2>>);
    return print && print2;
}

bool Kmod_Lua::_init_qoz_libs(lua_State* state)
{
    if (!state)
        return false;
    return lua_libs_register_all(state, data->prefix().c_str());
}

void Kmod_Lua::_sweep_memory(lua_State* state) { lua_gc(state, LUA_GCCOLLECT, 0); }

bool Kmod_Lua::kill_lua_state(lua_State* state)
{
    if (!state)
        return false;
    {
        vyk::ThreadLockGuard guard(data->shared_lock);
        auto found = std::find(data->states.begin(), data->states.end(), state);
        if (found == data->states.end())
            return false;
        data->states.erase(found);
        data->state_use.erase(state);
    }
    // The host's own states handed to a caller and killed there: no dangling pointer stays.
    lua_State* expected = state;
    master_state.compare_exchange_strong(expected, nullptr);
    expected = state;
    test_state.compare_exchange_strong(expected, nullptr);
    _sweep_memory(state);
    lua_close(state);
    return true;
}

bool Kmod_Lua::kill_all_lua_states()
{
    std::vector<lua_State*> states;
    {
        vyk::ThreadLockGuard guard(data->shared_lock);
        states.swap(data->states);
        data->state_use.clear();
    }
    for (lua_State* state : states) {
        _sweep_memory(state);
        lua_close(state);
    }
    return true;
}

// ---- Loading and running ----

int Kmod_Lua::_load_buffer(lua_State* state, const char* text, size_t length,
                           const char* chunk_name)
{
    if (!state)
        return LUA_ERRRUN;
    return luaL_loadbufferx(state, text, length, chunk_name, nullptr);
}

int Kmod_Lua::_exe_chunck(lua_State* state, int status)
{
    if (!state)
        return LUA_ERRRUN;
    if (status != LUA_OK)
        return status;
    return lua_pcallk(state, 0, LUA_MULTRET, 0, 0, nullptr);
}

bool Kmod_Lua::_load_and_exe_buffer(lua_State* state, const char* text, size_t length,
                                    const char* chunk_name)
{
    return run_buffer(state, text, length, chunk_name, true);
}

bool Kmod_Lua::run_buffer(lua_State* state, const char* text, size_t length,
                          const char* chunk_name, bool trace)
{
    if (!state)
        return false;
    const int top = lua_gettop(state);
    return run_loaded(state, top, _load_buffer(state, text, length, chunk_name), trace);
}

bool Kmod_Lua::run_loaded(lua_State* state, int top, int load_status, bool trace)
{
    bool done = _exe_chunck(state, load_status) == LUA_OK;
    if (!done)
        _read_error(state, true, trace);
    // What the chunk returned is not used: dropped, so every run leaves the stack as it was.
    lua_settop(state, top);
    return done;
}

int Kmod_Lua::load_script_chunk(lua_State* state, HostedScript* script)
{
    const char* source = script->get_source_code();
    const size_t length = source ? script->get_source_code_len() : 0;
    if (!source)
        source = "";
    std::string file;
    int first_line = 0;
    if (!script->get_source_place(&file, &first_line))
        return _load_buffer(state, source, length, script->get_name());
    if (!state)
        return LUA_ERRRUN;
    // The opening line break is the host's, not the file's: the text's first line is then
    // the chunk's line first_line.
    const size_t opening = HostedScript::opening_line_break(source, length);
    PlacedChunk chunk{std::string(static_cast<size_t>(first_line - 1), '\n'), source + opening,
                      length - opening};
    // "@" names the chunk by its file, as Lua does for the files it loads itself: errors read
    // "file:line:".
    return lua_load(state, read_placed_chunk, &chunk, ("@" + file).c_str(), nullptr);
}

const char* Kmod_Lua::_read_error(lua_State* state, bool runtime, bool trace)
{
    if (!state || lua_gettop(state) < 1)
        return nullptr;
    const char* text = lua_tostring(state, -1);
    std::string message = text ? text : "";
    lua_pop(state, 1);
    if (message.empty())
        return nullptr;
    const char* kept = keep_error(message);
    if (trace)
        tracef_error(runtime ? "runtime error: %s" : "error: %s", message.c_str());
    return kept;
}

const char* Kmod_Lua::keep_error(const std::string& message)
{
    vyk::ThreadLockGuard guard(data->shared_lock);
    std::string& slot = data->error_messages[std::this_thread::get_id()];
    slot = message;
    return slot.c_str();
}

void Kmod_Lua::report_nameless_script(HostedScript* script)
{
    std::string file;
    int first_line = 0;
    std::string place;
    if (script->get_source_place(&file, &first_line))
        place = file + ":" + std::to_string(first_line) + ": ";
    else if (script->get_filename())
        place = std::string(script->get_filename()) + ": ";
    const std::string message =
        place + "the script has no name: its element needs a name attribute to be compiled";
    keep_error(message);
    tracef_error("error: %s", message.c_str());
}

// ---- The core's Lua hosts ----

namespace {

KmodScript* make_lua_host() { return new Kmod_Lua; }

// Installed while the host library loads, before the core asks for its first host.
[[maybe_unused]] const bool lua_host_maker_installed = LuaHostFactory::install(make_lua_host);

}  // namespace

}  // namespace qoz
