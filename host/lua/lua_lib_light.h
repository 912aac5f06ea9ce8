// The script library "light": lights of the current window, their slot, their colours and
// binding them to the window's renderer.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozLight {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
