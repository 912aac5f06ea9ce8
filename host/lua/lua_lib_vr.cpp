// The script library "vr", registered in every Lua state as the global table
// <prefix>vr: its rows are the library's table, host/script_docs/vr.def.
#include "host/lua/lua_lib_vr.h"

#include <lua.hpp>

#include "host/capi/capi_vr.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/vr_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozOpenVR
#define LUA_TABLE_FILE "host/script_docs/vr.def"
#define LUA_TABLE_ROWS lua_lib_vr
#include "host/lua/lua_table_rows.inc"
