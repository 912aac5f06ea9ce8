// The script library "asus_aura", registered in every Lua state as the global table
// <prefix>asus_aura: its rows are the library's table, host/script_docs/asus_aura.def.
#include "host/lua/lua_lib_asus_aura.h"

#include <lua.hpp>

#include "host/capi/capi_asus_aura.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/asus_aura_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozAsusAura
#define LUA_TABLE_FILE "host/script_docs/asus_aura.def"
#define LUA_TABLE_ROWS lua_lib_asus_aura
#include "host/lua/lua_table_rows.inc"
