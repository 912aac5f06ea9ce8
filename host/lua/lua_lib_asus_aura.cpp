// The script library "asus_aura": its function rows, registered in every Lua state as the
// global table <prefix>asus_aura. Controller and LED indices are sizes (-1 names the largest);
// the counts start at 0, so without the plug-in the getters push 0 and the setters do nothing.
#include "host/lua/lua_lib_asus_aura.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_asus_aura.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

// Red, green and blue from three arguments, each cut to its low 8 bits, handed on in a row.
using Rgb = binding::NumberRow<binding::In<unsigned char>, 3>;
using Index = binding::In<unsigned long>;

}  // namespace

const luaL_Reg LuaLibQozAsusAura::ROWS[] = {
    {"get_num_mb_light_ctrl", lua_fn<qoz_asus_aura_get_num_mb_light_ctrl>},
    {"get_mb_light_ctrl_num_leds", lua_fn<qoz_asus_aura_get_mb_light_ctrl_num_leds>},
    {"set_mb_mode", lua_fn<qoz_asus_aura_set_mb_mode>},
    {"set_mb_led_color", lua_fn<qoz_asus_aura_set_mb_led_color, Index, Index, Rgb>},
    {"get_num_gpu_light_ctrl", lua_fn<qoz_asus_aura_get_num_gpu_light_ctrl>},
    {"get_gpu_light_ctrl_num_leds", lua_fn<qoz_asus_aura_get_gpu_light_ctrl_num_leds>},
    {"set_gpu_mode", lua_fn<qoz_asus_aura_set_gpu_mode>},
    {"set_gpu_led_color", lua_fn<qoz_asus_aura_set_gpu_led_color, Index, Index, Rgb>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_asus_aura = {LuaLibQozAsusAura::ROWS,
                                      std::size(LuaLibQozAsusAura::ROWS) - 1};

}  // namespace qoz
