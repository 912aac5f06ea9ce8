// The Lua-driven twin of the frame-cost scene: the engine scene's own INIT and FRAME scripts run
// in a plain Lua state whose script functions are the smallest binding that draws the same
// picture, each one C function that reads its arguments and makes its GL call, with no engine
// behind it. Beside the raw twin, which issues the draws from C, it tells what the engine costs
// from what the Lua interpreter running the FRAME script's loop costs.
//
// Only the functions the frame-cost scripts call are bound. The twin has one program and the
// quads that kq_mesh.create_quad makes; ids are the GL names.
#pragma once

#include <string>

struct lua_State;

namespace bench {

class RawTwin;

class LuaTwin {
public:
    // `window` is open and its context current on the thread that runs the scripts; `program` is
    // the linked program that kq_node.getid answers for `program_name`.
    LuaTwin(RawTwin& window, unsigned int program, std::string program_name);
    ~LuaTwin();
    LuaTwin(const LuaTwin&) = delete;
    LuaTwin& operator=(const LuaTwin&) = delete;

    // Runs a script once (the INIT script); false with Lua's message on stderr.
    bool run(const std::string& script, const char* name);
    // Keeps a script to run at every frame (the FRAME script); false on a syntax error.
    bool keep_frame_script(const std::string& script);
    // Runs the kept script, then swaps; false on a script error.
    bool frame();

private:
    // A uniform's location by the text of its name: Lua keeps one copy of each short string, so
    // the name's address finds it.
    struct Location {
        const char* name;
        int location;
    };
    static constexpr int LOCATIONS = 8;

    static LuaTwin& of(lua_State* state);
    int location_of(const char* name);
    bool report(int status, const char* name);

    static int create_quad(lua_State* state);
    static int get_id(lua_State* state);
    static int set_scissor_state(lua_State* state);
    static int set_depth_test_state(lua_State* state);
    static int set_viewport(lua_State* state);
    static int clear_color_depth_buffers(lua_State* state);
    static int bind(lua_State* state);
    static int uniform4f(lua_State* state);
    static int render(lua_State* state);
    static int finish(lua_State* state);

    RawTwin& window_;
    unsigned int program_;
    std::string program_name_;
    lua_State* state_ = nullptr;
    int frame_script_ = -1;
    Location locations_[LOCATIONS] = {};
    int location_count_ = 0;
};

}  // namespace bench
