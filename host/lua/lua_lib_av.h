// The script library "av": video files with their sound opened as decoders of the video
// plug-in, decoded on its threads or frame by frame into a texture of the current window, with
// their codecs, durations, frame counts and stream indexes.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozAV {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // The video stream's index, then the audio stream's; each -1 until the plug-in tells it.
    static int get_streams_index(lua_State* state);
};

}  // namespace qoz
