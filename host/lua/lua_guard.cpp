#include "host/lua/lua_guard.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>

#include "host/binding/call_failure.h"

namespace qoz {

namespace {

// Constant-initialised: entries link themselves while their libraries load, in any order.
const LuaGuard::Entry* g_first_guarded = nullptr;

// The module name under which Lua files the global table.
const char* const GLOBALS_MODULE = "_G";

// The reason `take` copied, read by `raise` right after on the same thread.
constexpr size_t REASON_ROOM = 256;
thread_local char t_reason[REASON_ROOM];

void copy_reason(const char* first, const char* second = "")
{
    std::snprintf(t_reason, sizeof t_reason, "%s%s", first ? first : "", second ? second : "");
}

// Pushes "library.function" when the function at `function` is a field of a loaded module
// (the libraries are filed there under their global names); else pushes nothing.
bool push_loaded_name(lua_State* state, int function)
{
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    const int loaded = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, loaded) != 0) {
        const int module = lua_gettop(state);
        if (lua_type(state, module - 1) == LUA_TSTRING && lua_istable(state, module)) {
            lua_pushnil(state);
            while (lua_next(state, module) != 0) {
                if (lua_type(state, -2) == LUA_TSTRING && lua_rawequal(state, -1, function)) {
                    const char* library = lua_tostring(state, module - 1);
                    const char* field = lua_tostring(state, -2);
                    // Globals are filed as the module "_G": their own name says enough.
                    if (std::strcmp(library, GLOBALS_MODULE) == 0)
                        lua_pushstring(state, field);
                    else
                        lua_pushfstring(state, "%s.%s", library, field);
                    lua_replace(state, loaded);
                    lua_settop(state, loaded);
                    return true;
                }
                lua_pop(state, 1);
            }
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return false;
}

// Pushes the name the script called the running function by, as Lua's argument errors give
// it: the name at the call, else its place among the loaded modules (a call through pcall
// has no name at the call), else "?".
void push_called_name(lua_State* state)
{
    lua_Debug call;
    if (lua_getstack(state, 0, &call) && lua_getinfo(state, "n", &call) && call.name) {
        lua_pushstring(state, call.name);
        return;
    }
    if (lua_getstack(state, 0, &call) && lua_getinfo(state, "f", &call)) {
        const int function = lua_gettop(state);
        const bool named = push_loaded_name(state, function);
        lua_remove(state, function);
        if (named)
            return;
    }
    lua_pushliteral(state, "?");
}

}  // namespace

LuaGuard::Entry::Entry(lua_CFunction guarded) : function(guarded), next(g_first_guarded)
{
    g_first_guarded = this;
}

bool LuaGuard::covers(lua_CFunction function)
{
    for (const Entry* entry = g_first_guarded; entry; entry = entry->next)
        if (entry->function == function)
            return true;
    return false;
}

void LuaGuard::take()
{
    const binding::CallFailure failure = binding::CallFailure::of_current_exception();
    if (failure.out_of_memory)
        copy_reason("not enough memory: ", failure.what);
    else
        copy_reason(failure.what);
}

void LuaGuard::raise(lua_State* state)
{
    luaL_checkstack(state, 8, "no room for the error");
    lua_pushstring(state, t_reason);
    push_called_name(state);
    luaL_error(state, "'%s' failed: %s", lua_tostring(state, -1), lua_tostring(state, -2));
    // luaL_error never returns; the compiler is not told so by Lua's C header.
    std::terminate();
}

}  // namespace qoz
