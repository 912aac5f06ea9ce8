// The script library "sqlite3", registered in every Lua state as the global table
// <prefix>sqlite3: its rows are the library's table, host/script_docs/sqlite3.def.
#include "host/lua/lua_lib_sqlite3.h"

#include <lua.hpp>

#include "host/capi/capi_sqlite3.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/sqlite3_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozSQLite3
#define LUA_TABLE_FILE "host/script_docs/sqlite3.def"
#define LUA_TABLE_ROWS lua_lib_sqlite3
#include "host/lua/lua_table_rows.inc"
