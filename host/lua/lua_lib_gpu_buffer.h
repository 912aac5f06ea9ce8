// The script library "gpu_buffer": uniform, shader-storage and atomic-counter buffers of the
// current window, bound, mapped and filled with values and matrices at byte offsets, copied
// in and out without mapping, and their atomic counters set and read.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozGpuBuffer {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
