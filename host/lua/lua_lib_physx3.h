// The script library "physx3": rigid-body, cloth, joint and particle physics over the outside
// physics plug-in, and the host's own rigid-body batches, which work without it.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozPhysX3 {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
