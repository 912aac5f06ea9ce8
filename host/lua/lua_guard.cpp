#include "host/lua/lua_guard.h"

#include <cstddef>
#include <cstdio>
#include <exception>

#include "host/binding/call_failure.h"

#include "host/lua/lua_called_function.h"

namespace qoz {

namespace {

// Constant-initialised: entries link themselves while their libraries load, in any order.
const LuaGuard::Entry* g_first_guarded = nullptr;

// The reason `take` copied, read by `raise` right after on the same thread.
constexpr size_t REASON_ROOM = 256;
thread_local char t_reason[REASON_ROOM];

void copy_reason(const char* first, const char* second = "")
{
    std::snprintf(t_reason, sizeof t_reason, "%s%s", first ? first : "", second ? second : "");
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
    LuaCalledFunction::push_called_name(state);
    luaL_error(state, "'%s' failed: %s", lua_tostring(state, -1), lua_tostring(state, -2));
    // luaL_error never returns; the compiler is not told so by Lua's C header.
    std::terminate();
}

}  // namespace qoz
