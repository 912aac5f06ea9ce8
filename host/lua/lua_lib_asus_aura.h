// The script library "asus_aura": the light controllers of an Asus Aura mainboard and graphics
// card through the outside lighting plug-in, their LED counts, modes and LED colours.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozAsusAura {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
