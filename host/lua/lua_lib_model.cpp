/*
 * Produces the function rows of the script library "model" from its definition file, through the
 * shared row include.
 */
#include "host/lua/lua_lib_model.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_model.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/model_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozModel
#define LUA_TABLE_FILE "host/script_docs/model.def"
#define LUA_TABLE_ROWS lua_lib_model
#include "host/lua/lua_table_rows.inc"
