// The script library "audio": its function rows, registered in every Lua state as the
// global table <prefix>audio.
#include <lua.hpp>

#include <iterator>

#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

const luaL_Reg ROWS[] = {
    {nullptr, nullptr},
};

}  // namespace

const LuaLibRows lua_lib_audio = {ROWS, std::size(ROWS) - 1};

}  // namespace qoz
