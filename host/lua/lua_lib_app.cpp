#include "host/lua/lua_lib_app.h"

#include <lua.hpp>

#include <cstdint>
#include <iterator>

#include "host/capi/app_data.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/app_kinds.h"

namespace qoz {

namespace {

// Texts of the data list in a buffer of Size bytes: at most Size - 1 characters are copied.
template <size_t Size>
int get_data_str(lua_State* state)
{
    if (!lua_arg_is_string(state, 1))
        return lua_push_text(state, "");
    return lua_fn<qoz_app_get_data_str, In<const char*>, TextOut<Size>, Fixed<Size - 1>>(state);
}

// A name is taken only from a string: the number 5, which Lua would convert, names nothing.
constexpr auto set_data_float = lua_if_string<lua_fn<qoz_app_set_data_float>>;
constexpr auto is_data_available = lua_if_string<lua_fn_result<qoz_app_is_data_available>, 1>;
constexpr auto get_data_float = lua_if_string<lua_fn<qoz_app_get_data_float>, 1>;

}  // namespace

int LuaLibQozApp::get_data_dynlib_filename(lua_State* state)
{
    lua_push_text(state, qoz_app_get_data_dynlib_filename());
    return 1 + lua_push_flag(state, qoz_app_is_data_dynlib_filename_absolute_path());
}

int LuaLibQozApp::set_data_str(lua_State* state)
{
    if (lua_gettop(state) != 2 || !lua_arg_is_string(state, 1) || !lua_arg_is_string(state, 2))
        return 0;
    return lua_fn<qoz_app_set_data_str>(state);
}

int LuaLibQozApp::get_data_str128(lua_State* state) { return get_data_str<128>(state); }

int LuaLibQozApp::get_data_str256(lua_State* state) { return get_data_str<256>(state); }

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozApp
#define LUA_TABLE_FILE "host/script_docs/app.def"
#define LUA_TABLE_ROWS lua_lib_app
#include "host/lua/lua_table_rows.inc"
