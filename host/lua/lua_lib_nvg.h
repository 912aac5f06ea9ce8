// The script library "nvg": antialiased 2D drawing over the 3D scene (paths, fills, strokes,
// gradients, text, transforms, widgets and the demonstration screen) on the process's current
// vector-graphics context. Colours are read as four numbers into arrays of four floats.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozNanoVG {
public:
    // The rows in listing order, ended by a null pair; no listing marker, all are listed.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
