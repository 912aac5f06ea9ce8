// The script library "render_target": its function rows, registered in every Lua state as the
// global table <prefix>render_target. Every row is one script-API call on the current window;
// the creators differ only in the values they fix, given in render_target_kinds.h as the row's
// kinds.
#include "host/lua/lua_lib_render_target.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_render_target.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/render_target_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozRenderTarget
#define LUA_TABLE_FILE "host/script_docs/render_target.def"
#define LUA_TABLE_ROWS lua_lib_render_target
#include "host/lua/lua_table_rows.inc"
