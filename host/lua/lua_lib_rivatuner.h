// The script library "rivatuner": GPU and CPU readings that an outside hardware-monitoring tool
// publishes in shared memory, read through the process-wide monitoring record. Nothing
// connects to such a tool on this platform, so the record stays empty.
#pragma once

#include <cstdint>

struct luaL_Reg;

namespace qoz {

class LuaLibQozRivaTunerMonitoring {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

    // The shared-memory signature of the source a script names: "EPHM" (its first four
    // characters) selects 0x4550484D, any other text 0x4D41484D.
    static uint64_t source_signature(const char* source);
};

}  // namespace qoz
