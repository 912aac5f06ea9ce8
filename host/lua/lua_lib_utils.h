// The script library "utils": the script services without a library of their own: system,
// time, processor and platform queries, processor usage, dropped files, directories, file
// dialogs, running the scene's other scripts, the next scene, the stop request, traces and
// message boxes, shared variables, global arrays, the core's signals and messages, network
// messages, user libraries, the current window's engine pointers, text through the text
// plug-in and bitmap fonts, webcams and frame sharing, the progress bar, tripods, grids,
// simple objects, splines, small vector maths, random numbers, picking, the trackball and the
// tweak bars.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozUtils {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // The host runs standard Lua, never LuaJIT: pushes 0.
    static int is_luajit(lua_State* state);
    // Does nothing and returns no value.
    static int nop(lua_State* state);
    // Face index, distance and hit point, or -1: always behind the bounding-sphere test, and
    // the second only when argument 8 asks for it.
    static int raycast_cast_ray(lua_State* state);
    static int raycast_cast_ray_v2(lua_State* state);
    // Tweak-bar variables bound to the global var_name of the calling state.
    static int twbar_add_var_float(lua_State* state);
    static int twbar_add_var_integer(lua_State* state);
    static int twbar_add_var_boolean(lua_State* state);
    static int twbar_add_var_rgba(lua_State* state);
    static int twbar_add_var_dir3f(lua_State* state);
    static int twbar_add_var_quat4f(lua_State* state);
    // Copies the edited values back into the globals; a Lua error when a three- or
    // four-component variable's global is no table.
    static int twbar_update(lua_State* state);
};

}  // namespace qoz
