// The script library "logiled", registered in every Lua state as the global table
// <prefix>logiled: its rows are the library's table, host/script_docs/logiled.def.
#include "host/lua/lua_lib_logiled.h"

#include <lua.hpp>

#include "host/capi/capi_logiled.h"
#include "host/lua/lua_bind.h"

#define LUA_TABLE_CLASS LuaLibQozLogitechLedSdk
#define LUA_TABLE_FILE "host/script_docs/logiled.def"
#define LUA_TABLE_ROWS lua_lib_logiled
#include "host/lua/lua_table_rows.inc"
