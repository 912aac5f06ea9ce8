// The script library "logiled": its function rows, registered in every Lua state as the
// global table <prefix>logiled. Each row hands its integers on in order and pushes 1 when the
// plug-in reports success, else 0 (always 0 without the plug-in).
#include "host/lua/lua_lib_logiled.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_logiled.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

const luaL_Reg LuaLibQozLogitechLedSdk::ROWS[] = {
    {"set_flash_lighting", lua_fn_result<qoz_logitech_led_sdk_set_flash_lighting>},
    {"set_key_lighting", lua_fn_result<qoz_logitech_led_sdk_set_key_lighting>},
    {"set_lighting", lua_fn_result<qoz_logitech_led_sdk_set_lighting>},
    {"set_pulse_lighting", lua_fn_result<qoz_logitech_led_sdk_set_pulse_lighting>},
    // A missing name is handed on as null.
    {"set_target", lua_fn_result<qoz_logitech_led_sdk_set_target>},
    {"stop_effects", lua_fn_result<qoz_logitech_led_sdk_stop_effects>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_logiled = {LuaLibQozLogitechLedSdk::ROWS,
                                    std::size(LuaLibQozLogitechLedSdk::ROWS) - 1};

}  // namespace qoz
