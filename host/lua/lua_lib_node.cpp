/*
 * Brings the argument binders into scope and produces the function rows of the script library
 * "node" through the shared row include.
 */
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

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozNode
#define LUA_TABLE_FILE "host/script_docs/node.def"
#define LUA_TABLE_ROWS lua_lib_node
#include "host/lua/lua_table_rows.inc"
