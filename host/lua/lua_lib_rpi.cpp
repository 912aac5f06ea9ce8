// The script library "rpi", registered in every Lua state as the global table
// <prefix>rpi: its rows are the library's table, host/script_docs/rpi.def.
#include "host/lua/lua_lib_rpi.h"

#include <lua.hpp>

#include "host/capi/capi_rpi.h"
#include "host/lua/lua_bind.h"

#define LUA_TABLE_CLASS LuaLibQozRPi
#define LUA_TABLE_FILE "host/script_docs/rpi.def"
#define LUA_TABLE_ROWS lua_lib_rpi
#include "host/lua/lua_table_rows.inc"
