// The script library "imagemagick": its function rows, registered in every Lua state as the
// global table <prefix>imagemagick. Every row reads its arguments as the operation's parameters
// say: sizes and offsets truncated to 64 bits, the effects' parameters as unrounded doubles.
// Without the plug-in every operation answers 0, so the rows push 0 and change nothing.
#include "host/lua/lua_lib_imagemagick.h"

#include <lua.hpp>

#include <cstddef>
#include <iterator>

#include "host/capi/capi_imagemagick.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/imagemagick_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozImageMagick
#define LUA_TABLE_FILE "host/script_docs/imagemagick.def"
#define LUA_TABLE_ROWS lua_lib_imagemagick
#include "host/lua/lua_table_rows.inc"
