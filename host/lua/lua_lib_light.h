// The script library "light": lights of the current window, their slot, their colours and
// binding them to the window's renderer.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozLight {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // Creates a light and gives it the slot of argument 1 (a 64-bit size cut to its low 32
    // bits; none gives slot 0); pushes the light's id, 0 when none was made.
    static int create(lua_State* state);
};

}  // namespace qoz
