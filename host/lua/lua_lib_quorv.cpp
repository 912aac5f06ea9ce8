// The script library "quorv", registered in every Lua state as the global table
// <prefix>quorv: its rows are the library's table, host/script_docs/quorv.def.
#include "host/lua/lua_lib_quorv.h"

#include <lua.hpp>

#include "host/capi/capi_gpumon.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/quorv_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozQuorv
#define LUA_TABLE_FILE "host/script_docs/quorv.def"
#define LUA_TABLE_ROWS lua_lib_quorv
#include "host/lua/lua_table_rows.inc"
