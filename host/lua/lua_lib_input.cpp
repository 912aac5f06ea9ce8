// The script library "input", registered in every Lua state as the global table
// <prefix>input: its rows are the library's table, host/script_docs/input.def.
#include "host/lua/lua_lib_input.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_window.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozInput::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/input.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_input = {LuaLibQozInput::ROWS, std::size(LuaLibQozInput::ROWS) - 1};

}  // namespace qoz
