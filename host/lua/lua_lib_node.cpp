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

namespace {

// The name buffer: the script API copies at most 127 characters into it.
constexpr size_t NAME_BUFFER = 128;

constexpr auto get_name = lua_fn<qoz_node_get_name, In<int>, TextOut<NAME_BUFFER>>;

}  // namespace

int LuaLibQozNode::getid(lua_State* state)
{
    if (!lua_arg_is_text_or_number(state, 1))
        return lua_push_zeros(state, 1);
    return lua_fn<qoz_node_getid>(state);
}

const luaL_Reg LuaLibQozNode::ROWS[] = {
    {"add_child", lua_fn<qoz_node_add_child>},
    {"getid", getid},
    {"get_child_by_index", lua_fn<qoz_node_get_child_by_index>},
    {"get_name", get_name},
    {"get_num_children", lua_fn<qoz_node_get_num_children>},
    {"kill", lua_fn<qoz_node_kill, CurrentWindow>},
    {"remove_child", lua_fn<qoz_node_remove_child>},
    {"set_name", lua_fn<qoz_node_set_name>},
    {"_stop_dump_", _stop_dump_},
    {"getname", get_name},
    {"setname", lua_fn<qoz_node_set_name>},
    {"getptr", lua_fn<qoz_node_getptr>},
    {"set_render_state", lua_fn<qoz_node_set_render_state>},
    {"get_render_state", lua_fn<qoz_node_get_render_state>},
    {"set_children_render_state", lua_fn<qoz_node_set_children_render_state>},
    {"get_children_render_state", lua_fn<qoz_node_get_children_render_state>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_node = {LuaLibQozNode::ROWS, std::size(LuaLibQozNode::ROWS) - 1};

}  // namespace qoz
