// The script library "logiled", registered in every Lua state as the global table
// <prefix>logiled: its rows are the library's table, host/script_docs/logiled.def.
#include "host/lua/lua_lib_logiled.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_logiled.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozLogitechLedSdk::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/logiled.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_logiled = {LuaLibQozLogitechLedSdk::ROWS,
                                    std::size(LuaLibQozLogitechLedSdk::ROWS) - 1};

}  // namespace qoz
