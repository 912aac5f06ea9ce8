// The script library "window", registered in every Lua state as the global table
// <prefix>window: its rows are the library's table, host/script_docs/window.def.
#include "host/lua/lua_lib_window.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_window.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozWindow::ROWS[] = {
#define SCRIPT_TABLE_LUA
#include "host/binding/script_table_begin.h"
#include "host/script_docs/window.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_window = {LuaLibQozWindow::ROWS, std::size(LuaLibQozWindow::ROWS) - 1};

}  // namespace qoz
