// The script library "physx3", registered in every Lua state as the global table
// <prefix>physx3: its rows are the library's table, host/script_docs/physx3.def.
#include "host/lua/lua_lib_physx3.h"

#include <lua.hpp>

#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_actor_array.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/physx3_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozPhysX3
#define LUA_TABLE_FILE "host/script_docs/physx3.def"
#define LUA_TABLE_ROWS lua_lib_physx3
#include "host/lua/lua_table_rows.inc"
