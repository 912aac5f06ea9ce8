// The script library "gpumon": the GPU-monitor plug-in's overlay of the current window (graphs
// and texts of GPU readings, their colours and viewport), its GPU count and the driver's
// vertical-sync setting.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozGpumon {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
