// What an error of a C function of ours tells a Lua script about the function it called: the
// name it called it by and, for an argument error, the argument's name as the function's library
// table gives it (host/script_docs/<library>.def). Looked up only when an error is raised, so
// that a call that reads its arguments without fault pays nothing for it.
#pragma once

#include <lua.hpp>

namespace qoz {

class LuaCalledFunction {
public:
    // Pushes the name the script called the running function by, as Lua's argument errors give
    // it: the name at the call, else its place among the loaded modules (a call through pcall
    // has no name at the call), else "?".
    static void push_called_name(lua_State* state);
    // Pushes the name of argument `argument` (counted from 1) of the running function when the
    // table of the library it was registered from names it; else pushes nothing. Answers
    // whether it pushed.
    static bool push_argument_name(lua_State* state, int argument);
};

}  // namespace qoz
