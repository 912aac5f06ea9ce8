// The script library "app": the run settings the host program stored at start-up, the
// benchmark score and stop request it reads back, the artifact-scanner state and counters, the
// data-library file name, and the process-wide list of named values.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozApp {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // The data library's file name, then 1 when it is an absolute path, else 0.
    static int get_data_dynlib_filename(lua_State* state);
    // Stores a text under a name only when given exactly two arguments, both strings.
    static int set_data_str(lua_State* state);
    // The first text stored under the name, at most 127 or 255 characters; "" when the first
    // argument is no string or nothing has that name.
    static int get_data_str128(lua_State* state);
    static int get_data_str256(lua_State* state);
};

}  // namespace qoz
