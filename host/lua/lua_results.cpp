/*
 * Turns C++ values into Lua stack values; ids, flags, zeros and creation answers all funnel
 * through the one float pusher, so a change there reaches them too, while text, integers and
 * pointers go to Lua directly.
 */
#include "host/lua/lua_results.h"

#include <lua.hpp>

namespace qoz {

int lua_push_number(lua_State* state, double value)
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

int lua_push_id(lua_State* state, int id) { return lua_push_number(state, id); }

int lua_push_flag(lua_State* state, bool value) { return lua_push_number(state, value ? 1 : 0); }

int lua_push_text(lua_State* state, const char* text)
{
    if (text)
        lua_pushstring(state, text);
    else
        lua_pushnil(state);
    return 1;
}

int lua_push_integer(lua_State* state, long long value)
{
    lua_pushinteger(state, static_cast<lua_Integer>(value));
    return 1;
}

int lua_push_pointer(lua_State* state, const void* pointer)
{
    lua_pushlightuserdata(state, const_cast<void*>(pointer));
    return 1;
}

int lua_push_zeros(lua_State* state, int count)
{
    for (int i = 0; i < count; ++i)
        lua_push_number(state, 0);
    // A negative count pushes nothing in the loop, so the answer is clamped to match: 3 gives 3,
    // -2 gives 0.
    return count > 0 ? count : 0;
}

int lua_push_created(lua_State* state, bool created, int id)
{
    return lua_push_id(state, created ? id : 0);
}

}  // namespace qoz
