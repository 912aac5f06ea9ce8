// The script library "quorv": its function rows, registered in every Lua state as the
// global table <prefix>quorv. A GPU is its index in the plug-in's list. Each reading starts at
// the value a script gets when the plug-in or the GPU is missing: 0, or -1 for the fans,
// temperatures, usages and current power.
#include "host/lua/lua_lib_quorv.h"

#include <lua.hpp>

#include <cstddef>
#include <iterator>

#include "host/capi/capi_gpumon.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::OutFrom;
using binding::TextOut;

namespace {

// The plug-in copies at most 127 characters of a text.
using PluginText = TextOut<128>;
using Reading = OutFrom<float, -1>;

// The four limiting policies in their numbering; the names go into one buffer nobody reads.
void all_limiting_policies(size_t gpu, int* power, int* temperature, int* voltage,
                           int* overvoltage)
{
    char name[128] = {};
    int* values[] = {power, temperature, voltage, overvoltage};
    for (size_t policy = 0; policy < std::size(values); ++policy)
        qoz_quorv_get_limiting_policy(gpu, policy, values[policy], name);
}

// Scripts get the three minimums, maximums and defaults as percent, percent, percent, then
// value, value, value; the record holds them as pairs.
int power_min_max_default_in_push_order(size_t gpu, float* min_percent, float* max_percent,
                                        float* default_percent, float* min_value,
                                        float* max_value, float* default_value)
{
    return qoz_quorv_gpu_power_get_min_max_default_values(gpu, min_percent, min_value,
                                                          max_percent, max_value,
                                                          default_percent, default_value);
}

}  // namespace

const luaL_Reg LuaLibQozQuorv::ROWS[] = {
    {"geforce_logo_is_illumination_supported",
     lua_fn_result<qoz_quorv_geforce_logo_is_illumination_supported>},
    {"geforce_logo_set_illumination", lua_fn<qoz_quorv_geforce_logo_set_illumination>},
    {"geforce_logo_get_illumination", lua_fn<qoz_quorv_geforce_logo_get_illumination>},
    {"get_all_limiting_policies", lua_fn<all_limiting_policies>},
    {"get_clocks", lua_fn<qoz_quorv_get_clocks>},
    {"get_fan_speed", lua_fn<qoz_quorv_get_fan_speed, binding::In<size_t>, Reading, Reading>},
    {"get_gpu_codename", lua_fn<qoz_quorv_get_gpu_codename, binding::In<size_t>, PluginText>},
    {"get_gpu_cores", lua_fn<qoz_quorv_get_gpu_cores>},
    {"get_gpu_driver", lua_fn<qoz_quorv_get_gpu_driver, binding::In<size_t>, PluginText>},
    {"get_gpu_fullname", lua_fn<qoz_quorv_get_gpu_fullname, binding::In<size_t>, PluginText>},
    {"get_gpu_voltage", lua_fn<qoz_quorv_get_gpu_voltage>},
    {"get_limiting_policy", lua_fn<qoz_quorv_get_limiting_policy, binding::In<size_t>,
                                   binding::In<size_t>, binding::Out<int>, PluginText>},
    {"get_num_gpus", lua_fn<qoz_quorv_get_num_gpus>},
    {"get_pci_identifiers", lua_fn<qoz_quorv_get_pci_identifiers>},
    {"get_temperatures",
     lua_fn<qoz_quorv_get_temperatures, binding::In<size_t>, Reading, Reading, Reading, Reading>},
    {"get_usages",
     lua_fn<qoz_quorv_get_usages, binding::In<size_t>, Reading, Reading, Reading, Reading>},
    {"gpu_power_get_current_value",
     lua_fn<qoz_quorv_gpu_power_get_current_value, binding::In<size_t>, Reading, Reading>},
    {"gpu_power_get_min_max_default_values", lua_fn<power_min_max_default_in_push_order>},
    {"gpu_power_get_power_limit", lua_fn<qoz_quorv_gpu_power_get_power_limit>},
    {"gpu_power_set_power_limit", lua_fn<qoz_quorv_gpu_power_set_power_limit>},
    {"update", lua_fn<qoz_quorv_update>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_quorv = {LuaLibQozQuorv::ROWS, std::size(LuaLibQozQuorv::ROWS) - 1};

}  // namespace qoz
