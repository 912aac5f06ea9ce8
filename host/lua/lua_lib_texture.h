// The script library "texture": textures of the current window made empty, from image files,
// memory, fonts, data libraries, render targets, other textures and the height-map plug-in; put
// on its texture and image units; their texels and CPU copies, their GPU memory, image files
// written from them and video streams played into them.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozTexture {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
