// The script library "model": model files loaded into the current window by a loader chosen
// per call or by every loader in turn, whole 3DS and FBX scenes with their first camera, the
// textures of a loaded model and its mesh subsets.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozModel {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
