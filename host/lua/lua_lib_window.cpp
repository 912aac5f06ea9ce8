// The script library "window", registered in every Lua state as the global table
// <prefix>window: its rows are the library's table, host/script_docs/window.def.
#include "host/lua/lua_lib_window.h"

#include <lua.hpp>

#include "host/capi/capi_window.h"
#include "host/lua/lua_bind.h"

#define LUA_TABLE_CLASS LuaLibQozWindow
#define LUA_TABLE_FILE "host/script_docs/window.def"
#define LUA_TABLE_ROWS lua_lib_window
#include "host/lua/lua_table_rows.inc"
