#include "host/lua/lua_lib_input.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_window.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;

const luaL_Reg LuaLibQozInput::ROWS[] = {
    {"keyboard_clear_key_buffer", lua_fn<qoz_window3d_keyboard_clear_buffer, CurrentWindow>},
    {"keyboard_is_key_down", lua_fn<qoz_window3d_keyboard_is_key_down, CurrentWindow>},
    {"keyboard_update_buffer", lua_fn<qoz_window3d_keyboard_update_buffer, CurrentWindow>},
    {"mouse_get_button_state", lua_fn<QOZ_C_Input_GetMouseButtonState>},
    {"mouse_get_position", lua_fn<QOZ_C_Input_GetMousePos>},
    {"mouse_get_wheel_delta", lua_fn<QOZ_C_Input_GetMouseWheelDelta>},
    {"mouse_reset_wheel_delta", lua_fn<QOZ_C_Input_ResetMouseWheelDelta>},
    {"mouse_show_cursor", lua_fn<QOZ_C_Input_MouseShowCursor>},
    {"_stop_dump_", _stop_dump_},
    {"mouse_getpos", lua_fn<QOZ_C_Input_GetMousePos>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_input = {LuaLibQozInput::ROWS, std::size(LuaLibQozInput::ROWS) - 1};

}  // namespace qoz
