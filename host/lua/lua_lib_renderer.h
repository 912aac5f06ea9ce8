// The script library "renderer": the render state of the current window (named states,
// polygon modes, viewport and scissor, clears, depth, rasterizer, blending, depth bias, clip
// control) and what its renderer tells about itself and the GPU (texts, errors, extensions,
// memory, capabilities, queries and GPU timers).
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozRenderer {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
