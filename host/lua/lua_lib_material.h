// The script library "material": materials of the current window, their textures and GPU
// program, and binding them to the window's renderer.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozMaterial {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
