// The script library "camera": perspective and orthographic cameras of the current window,
// their projection, view and reflection matrices, frustum tests and binding to the renderer.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozCamera {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
