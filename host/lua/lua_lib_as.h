// The script library "as": scanning what the current window rendered for rendering
// artifacts through the outside artifact-scanner plug-in, which is the one scanner.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozArtifactScanner {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
