// The script library "light": its function rows, registered in every Lua state as the
// global table <prefix>light.
#include "host/lua/lua_lib_light.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_light.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/light_kinds.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozLight
#define LUA_TABLE_FILE "host/script_docs/light.def"
#define LUA_TABLE_ROWS lua_lib_light
#include "host/lua/lua_table_rows.inc"
