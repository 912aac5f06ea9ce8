// The script library "opencl": the compute platforms and devices that the OpenCL plug-in
// found, their counts, texts, device types and compute units.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozOpenCL {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
