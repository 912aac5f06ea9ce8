#include "host/lua/lua_lib_window.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_window.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozWindow::ROWS[] = {
    {"getsize", lua_fn<QOZ_C_Window_GetSize>},
    {"set_alpha", lua_fn<qoz_window_set_alpha>},
    {"timer_get_milliseconds", lua_fn<qoz_window3d_timer_get_milliseconds>},
    {"timer_get_seconds", lua_fn<qoz_window3d_timer_get_seconds>},
    {"timer_reset", lua_fn<qoz_window3d_timer_reset>},
    {"_stop_dump_", _stop_dump_},
    {"set_bgcolor", lua_fn<QOZ_C_Window_SetBgColor>},
    {"update_size", lua_fn<qoz_window_update_size>},
    {"get_screen_size", lua_fn<qoz_window_get_screen_size>},
    {"set_position", lua_fn<qoz_window_set_position>},
    {"get_position", lua_fn<qoz_window_get_position>},
    {"post_signal", lua_fn<qoz_window3d_post_signal>},
    {"peek_signal", lua_fn<qoz_window3d_peek_signal>},
    {"get_signal", lua_fn<qoz_window3d_get_signal>},
    {"keyboard_update_buffer", lua_fn<qoz_window3d_keyboard_update_buffer>},
    {"keyboard_clear_buffer", lua_fn<qoz_window3d_keyboard_clear_buffer>},
    {"keyboard_is_key_down", lua_fn<qoz_window3d_keyboard_is_key_down>},
    {"keyboard_is_key_down_raw", lua_fn<qoz_window3d_keyboard_is_key_down_raw>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_window = {LuaLibQozWindow::ROWS, std::size(LuaLibQozWindow::ROWS) - 1};

}  // namespace qoz
