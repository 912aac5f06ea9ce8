// The script library "input": the keyboard and mouse state of the current window.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozInput {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
