// The script library "material": its function rows, registered in every Lua state as the
// global table <prefix>material.
#include "host/lua/lua_lib_material.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_material.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;

const luaL_Reg LuaLibQozMaterial::ROWS[] = {
    {"add_texture", lua_fn<qoz_material_add_texture>},
    {"bind", lua_fn<qoz_material_bind, CurrentWindow>},
    {"create", lua_fn_creator<qoz_material_create, CurrentWindow>},
    {"get_gpu_program", lua_fn<qoz_material_get_gpu_program>},
    {"remove_texture", lua_fn<qoz_material_remove_texture>},
    {"set_gpu_program", lua_fn<qoz_material_set_gpu_program>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_material = {LuaLibQozMaterial::ROWS,
                                     std::size(LuaLibQozMaterial::ROWS) - 1};

}  // namespace qoz
