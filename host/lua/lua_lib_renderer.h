// The script library "renderer": the render state of the current window (named states,
// polygon modes, viewport and scissor, clears, depth, rasterizer, blending, depth bias, clip
// control), what its renderer tells about itself and the GPU (texts, errors, extensions,
// memory, capabilities, queries and GPU timers), draws of the bound vertex data, the
// fixed-function lights and materials, shadow-mapping passes, and the explicit-API, Vulkan and
// overlay functions, which the OpenGL renderer answers with fixed values.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozRenderer {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // Does nothing and returns no value.
    static int gl_render_test_triangle(lua_State* state);
};

}  // namespace qoz
