// The script library "gpumon", registered in every Lua state as the global table
// <prefix>gpumon: its rows are the library's table, host/script_docs/gpumon.def.
#include "host/lua/lua_lib_gpumon.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_gpumon.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/gpumon_kinds.h"

namespace qoz {

const luaL_Reg LuaLibQozGpumon::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/gpumon.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_gpumon = {LuaLibQozGpumon::ROWS, std::size(LuaLibQozGpumon::ROWS) - 1};

}  // namespace qoz
