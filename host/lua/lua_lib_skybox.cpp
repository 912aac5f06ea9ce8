// The script library "skybox": its function rows, registered in every Lua state as the
// global table <prefix>skybox.
#include "host/lua/lua_lib_skybox.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_skybox.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;

namespace {

constexpr int FACES = 6;

}  // namespace

int LuaLibQozSkybox::create(lua_State* state)
{
    // A face that is no text stays null: the operation refuses it before making anything.
    const char* faces[FACES] = {};
    for (int face = 0; face < FACES; ++face)
        faces[face] = lua_arg_string(state, face + 1);
    const bool is_absolute_path = lua_arg_flag(state, FACES + 1);
    const int pixel_format = lua_arg_int(state, FACES + 2);
    // Faces that fail to load leave -1 in the id: only the answer says whether it was made.
    int skybox_id = 0;
    const bool created = qoz_skybox_create(0, &skybox_id, faces, is_absolute_path, pixel_format);
    return lua_push_created(state, created, skybox_id);
}

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozSkybox
#define LUA_TABLE_FILE "host/script_docs/skybox.def"
#define LUA_TABLE_ROWS lua_lib_skybox
#include "host/lua/lua_table_rows.inc"
