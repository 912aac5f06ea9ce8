// The script library "gpumon", registered in every Lua state as the global table
// <prefix>gpumon: its rows are the library's table, host/script_docs/gpumon.def.
#include "host/lua/lua_lib_gpumon.h"

#include <lua.hpp>

#include "host/capi/capi_gpumon.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/gpumon_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozGpumon
#define LUA_TABLE_FILE "host/script_docs/gpumon.def"
#define LUA_TABLE_ROWS lua_lib_gpumon
#include "host/lua/lua_table_rows.inc"
