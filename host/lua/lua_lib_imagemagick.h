// The script library "imagemagick": image processing by the ImageMagick plug-in, on image files
// (read one, write another) and on the images the plug-in keeps with textures of the current
// window.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozImageMagick {
public:
    // The rows in listing order, ended by a null pair; `texture_label` stands behind the
    // listing's end.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
