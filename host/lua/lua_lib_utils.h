// The script library "utils": the script services without a library of their own. So far the
// system, time and platform queries, processor usage, dropped files, running the scene's
// other scripts, the next scene, the stop request and the current window's engine pointers.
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
