// The script library "rpi": the general-purpose pins of a Raspberry Pi board and an RGB LED
// matrix driven from it. This platform is no such board: every row keeps its place and
// arguments, readers push 0 and writers change nothing.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozRPi {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
