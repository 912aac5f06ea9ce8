// The `gl` table of every Lua state: a small OpenGL binding for scripts that set render state
// themselves. Functions take and return plain numbers; the GL enumerations are numeric fields
// of the same table (gl.COLOR_BUFFER_BIT, gl.DEPTH_TEST, ...).
//
// The entry points are looked up by name through the platform layer at their first call and
// kept; a call made before any GL library is loaded does nothing (GetError answers 0,
// GetString nil). Calls go to the context current on the calling thread, as in any GL code,
// with one exception: on a window whose context is a core profile, Enable and Disable of a
// fixed-function capability (lighting, a texture-target enable, ...) are refused by the
// window's renderer, which logs it once, rather than left as an error for the next call.
#pragma once

struct lua_State;

namespace qoz {

class LuaGL {
public:
    // A Lua module opener: pushes the `gl` table and returns 1.
    static int open(lua_State* state);
};

}  // namespace qoz
