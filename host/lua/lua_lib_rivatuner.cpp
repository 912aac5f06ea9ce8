// The script library "rivatuner": its function rows, registered in every Lua state as the
// global table <prefix>rivatuner. A GPU is its index in the monitoring record; every reading
// starts at 0, which is what a script gets for a GPU the record does not have.
#include "host/lua/lua_lib_rivatuner.h"

#include <lua.hpp>

#include <cstring>
#include <iterator>

#include "host/capi/capi_rivatuner.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::TextOut;

namespace {

constexpr uint64_t SIGNATURE_MAHM = 0x4D41484D;
constexpr uint64_t SIGNATURE_EPHM = 0x4550484D;

// Without a source text nothing is asked: 0.
int connect_to_source(const char* source)
{
    if (!source)
        return 0;
    return qoz_rt_connect(LuaLibQozRivaTunerMonitoring::source_signature(source)) ? 1 : 0;
}

int read_gpu_data_of_source(const char* source)
{
    if (!source)
        return 0;
    return qoz_rt_read_gpu_data(LuaLibQozRivaTunerMonitoring::source_signature(source)) ? 1 : 0;
}

}  // namespace

uint64_t LuaLibQozRivaTunerMonitoring::source_signature(const char* source)
{
    return strncmp(source, "EPHM", 4) == 0 ? SIGNATURE_EPHM : SIGNATURE_MAHM;
}

const luaL_Reg LuaLibQozRivaTunerMonitoring::ROWS[] = {
    {"connect", lua_fn_result<connect_to_source>},
    {"disconnect", lua_fn<qoz_rt_disconnect>},
    {"get_all_limiting_policies", lua_fn<qoz_rt_get_all_policy_limits>},
    {"get_cpu_temperature_and_usage", lua_fn<qoz_rt_get_cpu_temperature_and_usage>},
    {"get_gpu_core_clock", lua_fn<qoz_rt_get_gpu_core_clock>},
    {"get_gpu_core_temperature", lua_fn<qoz_rt_get_gpu_core_temperature>},
    {"get_gpu_core_usage", lua_fn<qoz_rt_get_gpu_core_usage>},
    {"get_gpu_mem_temperature", lua_fn<qoz_rt_get_gpu_mem_temperature>},
    {"get_gpu_mem_usage", lua_fn<qoz_rt_get_gpu_mem_usage>},
    {"get_gpu_mem_clock", lua_fn<qoz_rt_get_gpu_mem_clock>},
    {"get_gpu_name", lua_fn<qoz_rt_get_gpu_name, binding::In<size_t>, TextOut<128>>},
    {"get_gpu_power", lua_fn<qoz_rt_get_gpu_power>},
    {"get_gpu_vrm_temperature", lua_fn<qoz_rt_get_gpu_vrm_temperature>},
    {"get_num_gpus", lua_fn<qoz_rt_get_num_gpus>},
    {"read_gpu_data", lua_fn_result<read_gpu_data_of_source>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_rivatuner = {LuaLibQozRivaTunerMonitoring::ROWS,
                                      std::size(LuaLibQozRivaTunerMonitoring::ROWS) - 1};

}  // namespace qoz
