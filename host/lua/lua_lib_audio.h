// The script library "audio": sounds loaded from files or generated as tones, played on
// channels, with loop, pause, volume, play position, duration and a frequency spectrum, all
// through the audio plug-in.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozAudio {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
