// The script library "renderer": its function rows, registered in every Lua state as the
// global table <prefix>renderer.
#include <lua.hpp>

#include <iterator>

#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

const luaL_Reg ROWS[] = {
    {nullptr, nullptr},
};

}  // namespace

const LuaLibRows lua_lib_renderer = {ROWS, std::size(ROWS) - 1};

}  // namespace qoz
