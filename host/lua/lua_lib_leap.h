// The script library "leap": the hands, palms and finger bones of the frame that the Leap
// Motion plug-in took at the script's last update.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozLeapMotion {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
