// The script library "gpu_buffer", registered in every Lua state as the global table
// <prefix>gpu_buffer: its rows are the library's table, host/script_docs/gpu_buffer.def.
#include "host/lua/lua_lib_gpu_buffer.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_gpu_buffer.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/gpu_buffer_kinds.h"

namespace qoz {

const luaL_Reg LuaLibQozGpuBuffer::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/gpu_buffer.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_gpu_buffer = {LuaLibQozGpuBuffer::ROWS,
                                       std::size(LuaLibQozGpuBuffer::ROWS) - 1};

}  // namespace qoz
