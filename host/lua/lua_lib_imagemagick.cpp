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

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::Out;
using binding::TextOut;

namespace {

// The plug-in writes the format name into 64 bytes without being told their size.
using FormatName = TextOut<64>;

// A texture function: the texture of the current window, then the operation's 1 or 0.
template <auto F>
int on_texture(lua_State* state)
{
    return lua_fn_result<F, CurrentWindow>(state);
}

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozImageMagick
#define LUA_TABLE_FILE "host/script_docs/imagemagick.def"
#define LUA_TABLE_ROWS lua_lib_imagemagick
#include "host/lua/lua_table_rows.inc"
