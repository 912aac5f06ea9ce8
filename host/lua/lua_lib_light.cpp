// The script library "light": its function rows, registered in every Lua state as the
// global table <prefix>light.
#include "host/lua/lua_lib_light.h"

#include <lua.hpp>

#include <cstdint>
#include <iterator>

#include "host/capi/capi_light.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;

int LuaLibQozLight::create(lua_State* state)
{
    // The slot is read before anything is made, as every row reads its arguments first.
    const auto index = static_cast<uint32_t>(lua_arg_size(state, 1));
    int light_id = 0;
    if (!qoz_light_create(0, &light_id))
        return lua_push_created(state, false, light_id);
    qoz_light_set_index(0, light_id, index);
    return lua_push_created(state, true, light_id);
}

const luaL_Reg LuaLibQozLight::ROWS[] = {
    {"create", create},
    {"bind", lua_fn<qoz_light_bind, CurrentWindow>},
    {"enable_double_side", lua_fn<qoz_light_model_double_side, CurrentWindow>},
    // The slot is an integer like the id: -1 reads as -1, then wraps in the export's unsigned.
    {"set_index", lua_fn<qoz_light_set_index, CurrentWindow, In<int>, In<int>>},
    {"set_ambient", lua_fn<qoz_light_set_ambient, CurrentWindow>},
    {"get_ambient", lua_fn<qoz_light_get_ambient, CurrentWindow>},
    {"set_diffuse", lua_fn<qoz_light_set_diffuse, CurrentWindow>},
    {"get_diffuse", lua_fn<qoz_light_get_diffuse, CurrentWindow>},
    {"set_specular", lua_fn<qoz_light_set_specular, CurrentWindow>},
    {"get_specular", lua_fn<qoz_light_get_specular, CurrentWindow>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_light = {LuaLibQozLight::ROWS, std::size(LuaLibQozLight::ROWS) - 1};

}  // namespace qoz
