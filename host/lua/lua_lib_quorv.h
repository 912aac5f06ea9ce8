// The script library "quorv": the GPU-monitor plug-in's record of each GPU (names, PCI
// identifiers, cores, driver, clocks, fans, temperatures, usages, voltage, power figures and
// limiting policies) and its few GPU controls (logo illumination, power limit).
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozQuorv {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
