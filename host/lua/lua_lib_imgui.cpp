// The script library "imgui", registered in every Lua state as the global table
// <prefix>imgui: its rows are the library's table, host/script_docs/imgui.def.
#include "host/lua/lua_lib_imgui.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_imgui.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/imgui_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozImGui
#define LUA_TABLE_FILE "host/script_docs/imgui.def"
#define LUA_TABLE_ROWS lua_lib_imgui
#include "host/lua/lua_table_rows.inc"
