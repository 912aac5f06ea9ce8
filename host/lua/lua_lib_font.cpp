#include "host/lua/lua_lib_font.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_font.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/font_kinds.h"

namespace qoz {

int LuaLibQozFont::build_texture(lua_State* state)
{
    const unsigned long unit =
        lua_type(state, 2) == LUA_TNUMBER ? static_cast<unsigned long>(lua_arg_size(state, 2)) : 0;
    qoz_utils_stbtt_font_build_texture(0, lua_arg_int(state, 1), unit);
    return 0;
}

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozFont
#define LUA_TABLE_FILE "host/script_docs/font.def"
#define LUA_TABLE_ROWS lua_lib_font
#include "host/lua/lua_table_rows.inc"
