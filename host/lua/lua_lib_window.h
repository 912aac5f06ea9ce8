// The script library "window": the 3D windows' size, stopwatch, signal queue and keyboard,
// each function taking the window's id first (0 = the current window).
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozWindow {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
