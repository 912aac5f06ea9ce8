// The script library "node": what every scene node has, whatever its kind: its name and id,
// its children, its two render flags, its engine pointer, and killing it.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozNode {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // Looks a name up only when the script gave a text or a number; anything else is id 0.
    static int getid(lua_State* state);
};

}  // namespace qoz
