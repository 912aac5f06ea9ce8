// The script library "gpu_buffer", registered in every Lua state as the global table
// <prefix>gpu_buffer: its rows are the library's table, host/script_docs/gpu_buffer.def.
#include "host/lua/lua_lib_gpu_buffer.h"

#include <lua.hpp>

#include "host/capi/capi_gpu_buffer.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/gpu_buffer_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozGpuBuffer
#define LUA_TABLE_FILE "host/script_docs/gpu_buffer.def"
#define LUA_TABLE_ROWS lua_lib_gpu_buffer
#include "host/lua/lua_table_rows.inc"
