// The script library "dl": the two demos of the demo-library plug-in, the Emberly stress demo
// and the Rurez4U Julia set computed with OpenCL into textures of the current window.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozDemoLib {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
