// The script library "vr": rendering for a virtual-reality headset and following its hand
// controllers through the outside OpenVR plug-in: eye cameras, the two eye render targets
// handed to the headset, and the controllers' state, pose and buttons.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozOpenVR {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
