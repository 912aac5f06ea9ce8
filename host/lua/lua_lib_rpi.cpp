// The script library "rpi", registered in every Lua state as the global table
// <prefix>rpi: its rows are the library's table, host/script_docs/rpi.def.
#include "host/lua/lua_lib_rpi.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_rpi.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozRPi::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/rpi.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_rpi = {LuaLibQozRPi::ROWS, std::size(LuaLibQozRPi::ROWS) - 1};

}  // namespace qoz
