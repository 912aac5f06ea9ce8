// The script library "font": TrueType text drawn by the engine itself. A font is a font node of
// the current window whose glyphs are baked, from a file or a font built into the host, into a
// bitmap that becomes its texture; scripts queue texts, lay the queue out and draw it.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozFont {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
