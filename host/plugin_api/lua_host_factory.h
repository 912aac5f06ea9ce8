// Where the 3D core gets its Lua script hosts. The core names nothing of the Lua host and its
// libraries: the Lua folder installs its maker while the host library loads, and the core asks
// for a new host through the script host's interface alone.
#pragma once

namespace qoz {

class KmodScript;

class LuaHostFactory {
public:
    using Maker = KmodScript* (*)();

    // Meant for library load, before anything asks for a host; the last maker wins. Always
    // true, so that the Lua folder can install from a static initialiser.
    static bool install(Maker maker);
    // A new Lua host, neither listed nor started; null while no maker is installed.
    static KmodScript* create();
};

}  // namespace qoz
