/*
 * Generates the script library's rows from font.def through the shared include, which the three
 * macros below configure.
 */
#include "host/lua/lua_lib_font.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_font.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/font_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozFont
#define LUA_TABLE_FILE "host/script_docs/font.def"
#define LUA_TABLE_ROWS lua_lib_font
#include "host/lua/lua_table_rows.inc"
