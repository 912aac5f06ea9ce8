// The script library "leap", registered in every Lua state as the global table
// <prefix>leap: its rows are the library's table, host/script_docs/leap.def.
#include "host/lua/lua_lib_leap.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_leap.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozLeapMotion::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/leap.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_leap = {LuaLibQozLeapMotion::ROWS,
                                 std::size(LuaLibQozLeapMotion::ROWS) - 1};

}  // namespace qoz
