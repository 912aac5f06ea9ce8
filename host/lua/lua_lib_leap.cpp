// The script library "leap": its function rows, registered in every Lua state as the
// global table <prefix>leap.
#include <lua.hpp>

#include <iterator>

#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

const luaL_Reg ROWS[] = {
    {nullptr, nullptr},
};

}  // namespace

const LuaLibRows lua_lib_leap = {ROWS, std::size(ROWS) - 1};

}  // namespace qoz
