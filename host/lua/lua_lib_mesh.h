// The script library "mesh": creating planes, quads and empty meshes in the current window,
// resizing and rebuilding them, and their vertex data.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozMesh {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
