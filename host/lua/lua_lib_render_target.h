// The script library "render_target": off-screen framebuffers of the current window's renderer
// (2D, multisampled, render buffers only, rectangle, cube map, 2D array, depth only), bound to
// draw into, cleared, resized, resolved into one another and published as the window's frame.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozRenderTarget {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
