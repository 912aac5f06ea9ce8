// What a start-up run does, written for each program timed: open an 800x600 window, clear it,
// finish that frame (glFinish), say so on standard output and quit. The bench times the line's
// arrival (start to first finished frame) and the exit (start to exit).
#pragma once

#include <string>

namespace bench {

class StartUpWorkload {
public:
    // The line every program writes once its first frame is finished.
    static constexpr const char* FIRST_FRAME_MARKER = "first frame finished";

    // The engine's scene: its FRAME script clears, calls gl.Finish(), writes the marker and
    // stops the run on the first frame.
    static std::string engine_scene_xml();

    // A LÖVE game of the same work: its window (conf.lua) and one frame (main.lua) that clears,
    // finishes through glFinish, writes the marker and quits. An error writes its message
    // and quits with status 1 instead of showing LÖVE's error screen, which would never end.
    static std::string love_conf_lua();
    static std::string love_main_lua();
};

}  // namespace bench
