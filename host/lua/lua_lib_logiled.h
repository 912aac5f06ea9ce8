// The script library "logiled": lighting and lighting effects of Logitech devices through the
// outside Logitech LED plug-in.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozLogitechLedSdk {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
