// The script library "leap", registered in every Lua state as the global table
// <prefix>leap: its rows are the library's table, host/script_docs/leap.def.
#include "host/lua/lua_lib_leap.h"

#include <lua.hpp>

#include "host/capi/capi_leap.h"
#include "host/lua/lua_bind.h"

#define LUA_TABLE_CLASS LuaLibQozLeapMotion
#define LUA_TABLE_FILE "host/script_docs/leap.def"
#define LUA_TABLE_ROWS lua_lib_leap
#include "host/lua/lua_table_rows.inc"
