/*
 * Produces the function rows of the script library "ps" from its definition file, through the
 * shared row include.
 */
#include "host/lua/lua_lib_ps.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_ps.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/ps_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozParticleSystem
#define LUA_TABLE_FILE "host/script_docs/ps.def"
#define LUA_TABLE_ROWS lua_lib_ps
#include "host/lua/lua_table_rows.inc"
