// The script library "material", registered in every Lua state as the global table
// <prefix>material: its rows are the library's table, host/script_docs/material.def.
#include "host/lua/lua_lib_material.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_material.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozMaterial::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/material.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_material = {LuaLibQozMaterial::ROWS,
                                     std::size(LuaLibQozMaterial::ROWS) - 1};

}  // namespace qoz
