// The script library "ps": particle systems with point emitters and gravity and size actions,
// their parameters and their update. The one library whose ids and counts reach scripts as Lua
// integers, and whose id arguments are read by Lua's integer rule.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozParticleSystem {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
