// The script library "input", registered in every Lua state as the global table
// <prefix>input: its rows are the library's table, host/script_docs/input.def.
#include "host/lua/lua_lib_input.h"

#include <lua.hpp>

#include "host/capi/capi_window.h"
#include "host/lua/lua_bind.h"

#define LUA_TABLE_CLASS LuaLibQozInput
#define LUA_TABLE_FILE "host/script_docs/input.def"
#define LUA_TABLE_ROWS lua_lib_input
#include "host/lua/lua_table_rows.inc"
