// The script library "opencl", registered in every Lua state as the global table
// <prefix>opencl: its rows are the library's table, host/script_docs/opencl.def.
#include "host/lua/lua_lib_opencl.h"

#include <lua.hpp>

#include "host/capi/capi_opencl.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/opencl_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozOpenCL
#define LUA_TABLE_FILE "host/script_docs/opencl.def"
#define LUA_TABLE_ROWS lua_lib_opencl
#include "host/lua/lua_table_rows.inc"
