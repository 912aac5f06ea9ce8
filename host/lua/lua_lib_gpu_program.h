// The script library "gpu_program": the GPU programs of the current window, created from
// sources or files, bound, inspected (logs, vertex attributes, blocks), run as compute work and
// fed their uniforms, stored in the program or sent at once, and the camera and object
// matrices.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozGpuProgram {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
