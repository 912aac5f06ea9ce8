// The script library "utils": the script services without a library of their own. So far the
// system, time and platform queries, processor usage, dropped files, directories, file
// dialogs, running the scene's other scripts, the next scene, the stop request, traces and
// message boxes, shared variables, global arrays, the core's signals and messages, network
// messages, user libraries and the current window's engine pointers.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozUtils {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // The host runs standard Lua, never LuaJIT: pushes 0.
    static int is_luajit(lua_State* state);
    // Does nothing and returns no value.
    static int nop(lua_State* state);
};

}  // namespace qoz
