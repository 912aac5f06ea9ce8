#include "host/lua/lua_lib_node.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_object.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::TextOut;

int LuaLibQozNode::getid(lua_State* state)
{
    if (!lua_arg_is_text_or_number(state, 1))
        return lua_push_zeros(state, 1);
    return lua_fn<qoz_node_getid>(state);
}

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozNode
#define LUA_TABLE_FILE "host/script_docs/node.def"
#define LUA_TABLE_ROWS lua_lib_node
#include "host/lua/lua_table_rows.inc"
