// The script library "material", registered in every Lua state as the global table
// <prefix>material: its rows are the library's table, host/script_docs/material.def.
#include "host/lua/lua_lib_material.h"

#include <lua.hpp>

#include "host/capi/capi_material.h"
#include "host/lua/lua_bind.h"

#define LUA_TABLE_CLASS LuaLibQozMaterial
#define LUA_TABLE_FILE "host/script_docs/material.def"
#define LUA_TABLE_ROWS lua_lib_material
#include "host/lua/lua_table_rows.inc"
