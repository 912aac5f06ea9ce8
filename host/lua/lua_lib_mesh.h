// The script library "mesh": creating generator meshes and empty meshes in the current window,
// resizing boxes, planes and quads, growing ribbons, rebuilding meshes, and their vertex data.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozMesh {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
