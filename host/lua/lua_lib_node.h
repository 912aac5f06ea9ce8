// The script library "node": what every scene node has, whatever its kind: its name and id,
// its children, its two render flags, its engine pointer, and killing it.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozNode {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
