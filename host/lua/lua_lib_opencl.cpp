// The script library "opencl", registered in every Lua state as the global table
// <prefix>opencl: its rows are the library's table, host/script_docs/opencl.def.
#include "host/lua/lua_lib_opencl.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_opencl.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/opencl_kinds.h"

namespace qoz {

const luaL_Reg LuaLibQozOpenCL::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/opencl.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_opencl = {LuaLibQozOpenCL::ROWS, std::size(LuaLibQozOpenCL::ROWS) - 1};

}  // namespace qoz
