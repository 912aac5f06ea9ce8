// The script library "skybox": a sky drawn from six image files as one cube map.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozSkybox {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // Six face names (+X, -X, +Y, -Y, +Z, -Z), then whether they are absolute paths and the
    // pixel format; pushes the skybox's id, 0 when it could not be made.
    static int create(lua_State* state);
};

}  // namespace qoz
