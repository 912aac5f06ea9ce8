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

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozLight
#define LUA_TABLE_FILE "host/script_docs/light.def"
#define LUA_TABLE_ROWS lua_lib_light
#include "host/lua/lua_table_rows.inc"
