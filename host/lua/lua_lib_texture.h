// The script library "texture": textures of the current window made empty, from image files,
// memory, fonts, data libraries, render targets, other textures and the height-map plug-in,
// put on its texture units, and the units emptied again.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozTexture {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
