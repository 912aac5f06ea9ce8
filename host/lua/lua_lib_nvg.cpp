// The script library "nvg": its function rows, registered in every Lua state as the
// global table <prefix>nvg.
#include "host/lua/lua_lib_nvg.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_nanovg.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/nvg_kinds.h"

namespace qoz {

using binding::ArgAt;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozNanoVG
#define LUA_TABLE_FILE "host/script_docs/nvg.def"
#define LUA_TABLE_ROWS lua_lib_nvg
#include "host/lua/lua_table_rows.inc"
