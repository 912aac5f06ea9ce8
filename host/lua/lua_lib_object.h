// The script library "object": every engine object's transform, orientation, bounding volume,
// geometry and material counts, drawing it with the current window's renderer, its tripod,
// grid and rendering modes, and edits of the vertices of it and its descendants.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozObject {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
