// The script library "object": every engine object's transform, orientation, bounding volume,
// geometry and material counts, and drawing it with the current window's renderer.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozObject {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
