// The script library "opencl": its function rows, registered in every Lua state as the
// global table <prefix>opencl. No row takes a window: the plug-in answers for the machine.
#include "host/lua/lua_lib_opencl.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_opencl.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::TextOut;

namespace {

// Each text has a cleared buffer of its own; the plug-in copies at most 127 characters.
using InfoText = TextOut<128>;

}  // namespace

const luaL_Reg LuaLibQozOpenCL::ROWS[] = {
    {"get_device_compute_units_info", lua_fn<qoz_compute_layer_get_device_compute_units_info>},
    {"get_device_info", lua_fn<qoz_compute_layer_get_device_info, binding::In<unsigned int>,
                               binding::In<unsigned int>, InfoText, InfoText, InfoText, InfoText>},
    {"get_device_type", lua_fn<qoz_compute_layer_get_device_type>},
    {"get_num_platforms", lua_fn<qoz_compute_layer_get_num_platforms>},
    {"get_num_devices", lua_fn<qoz_compute_layer_get_num_devices>},
    {"get_platform_info",
     lua_fn<qoz_compute_layer_get_platform_info, binding::In<unsigned int>, InfoText, InfoText,
            InfoText>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_opencl = {LuaLibQozOpenCL::ROWS, std::size(LuaLibQozOpenCL::ROWS) - 1};

}  // namespace qoz
