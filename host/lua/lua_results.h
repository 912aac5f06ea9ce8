// How every script-library function pushes its results onto the Lua stack. Each pusher answers
// the number of values it pushed, so that a function can end with `return push...(...)`.
//
// Numbers always go out as Lua floats, ids and counts included: scripts see 12.0, not 12, and
// compare and pass it back like the integer; lua_push_integer is the one exception. Flags go out
// as 1 and 0, never as booleans.
#pragma once

struct lua_State;

namespace qoz {

// A number, as a Lua float.
int lua_push_number(lua_State* state, double value);
// An id, a count or an index: a Lua float like any number.
int lua_push_id(lua_State* state, int id);
// 1 or 0.
int lua_push_flag(lua_State* state, bool value);
// A copy of the text; a null text is nil.
int lua_push_text(lua_State* state, const char* text);
// A Lua integer: only for the library whose ids scripts see as integers (math.type "integer").
int lua_push_integer(lua_State* state, long long value);
// A light userdata, also for a null pointer.
int lua_push_pointer(lua_State* state, const void* pointer);
// `count` zeros: what a getter pushes when it gives up before asking the script API.
int lua_push_zeros(lua_State* state, int count);
// A creator's answer: the new id when the creation succeeded, else 0, whatever the operation
// left in `id`.
int lua_push_created(lua_State* state, bool created, int id);

}  // namespace qoz
