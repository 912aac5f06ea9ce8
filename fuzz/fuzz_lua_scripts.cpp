// The Lua host's script loading: a script file read as the live-coding reload reads it (its
// whole length), compiled by the host into its main state as a scene script is, and checked as
// the live-update server checks a text. The host's states hold os, io, lfs, socket and luasql,
// so nothing runs there. What the host compiled is run once more in a sandbox state of this
// harness: only the base, string, table, math, utf8 and coroutine libraries without the
// functions that reach files or load code, a memory cap, and an instruction-count hook that
// ends the run, so that generated Lua never reaches files or processes and always ends.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/lua/kmod_lua.h"
#include "host/scene/script.h"

namespace {

qoz::Kmod_Lua* host = nullptr;
std::string path;

constexpr size_t SANDBOX_MEMORY = 64u << 20;
constexpr int HOOK_EVERY = 1000;
constexpr int HOOK_LIMIT = 200;

struct Sandbox {
    size_t used = 0;
    int hooks = 0;
};

void* bounded_alloc(void* user, void* block, size_t old_size, size_t new_size)
{
    Sandbox* sandbox = static_cast<Sandbox*>(user);
    const size_t old_used = block ? old_size : 0;
    if (new_size == 0) {
        sandbox->used -= old_used;
        free(block);
        return nullptr;
    }
    if (new_size > old_used && sandbox->used - old_used + new_size > SANDBOX_MEMORY)
        return nullptr;
    void* grown = realloc(block, new_size);
    if (grown)
        sandbox->used = sandbox->used - old_used + new_size;
    return grown;
}

void count_hook(lua_State* state, lua_Debug*)
{
    Sandbox* sandbox = nullptr;
    lua_getallocf(state, reinterpret_cast<void**>(&sandbox));
    if (++sandbox->hooks > HOOK_LIMIT)
        luaL_error(state, "instruction limit");
}

// The libraries that cannot reach the world; the base library loses what loads files or code.
void open_sandbox_libraries(lua_State* state)
{
    static const luaL_Reg LIBRARIES[] = {
        {"_G", luaopen_base},           {LUA_STRLIBNAME, luaopen_string},
        {LUA_TABLIBNAME, luaopen_table}, {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, luaopen_utf8}, {LUA_COLIBNAME, luaopen_coroutine},
    };
    for (const luaL_Reg& library : LIBRARIES) {
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
    for (const char* name : {"dofile", "loadfile", "load", "require", "collectgarbage"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
}

void run_in_sandbox(const char* source, size_t length)
{
    Sandbox sandbox;
    lua_State* state = lua_newstate(bounded_alloc, &sandbox);
    if (!state)
        return;
    open_sandbox_libraries(state);
    lua_sethook(state, count_hook, LUA_MASKCOUNT, HOOK_EVERY);
    if (luaL_loadbufferx(state, source, length, "fuzz", nullptr) == LUA_OK)
        lua_pcall(state, 0, 0, 0);
    lua_close(state);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    host = new qoz::Kmod_Lua;
    if (!host->start())
        abort();
    path = fuzz::input_file("script", ".lua");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(path, data, size);
    qoz::Script script;
    script.set_name("fuzz_script");
    if (!script.update_from_file(path.c_str()))
        return 0;
    if (host->compile_script(&script, true))
        run_in_sandbox(script.get_source_code(), script.get_source_code_len());
    host->check_script_validity(fuzz::as_text(data, size).c_str(), true);
    return 0;
}
