#include "host/lua/lua_lib_app.h"

#include <lua.hpp>

#include <cstdint>
#include <iterator>

#include "host/core/app_data.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::Fixed;
using binding::In;
using binding::Out;
using binding::TextOut;

namespace {

// Buffer sizes: the host copies one character less than each, so every text ends terminated.
constexpr size_t BENCHMARK_TEXT_BUFFER = 32;
constexpr size_t DESCRIPTOR_BUFFER = 256;
constexpr size_t CODENAME_BUFFER = 128;

using Counter = Out<uint32_t>;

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

const luaL_Reg LuaLibQozApp::ROWS[] = {
    {"get_run_mode", lua_fn<qoz_app_get_run_mode>},
    {"get_benchmark_duration", lua_fn<qoz_app_get_benchmark_duration>},
    {"get_mem_test_size", lua_fn<qoz_app_get_mem_test_size>},
    {"get_benchmark_params", lua_fn<qoz_app_get_benchmark_params, Counter, Counter,
                                    TextOut<BENCHMARK_TEXT_BUFFER>>},
    {"get_benchmark_preset", lua_fn<qoz_app_get_benchmark_preset_int>},
    {"get_descriptor", lua_fn<qoz_app_get_descriptor, TextOut<DESCRIPTOR_BUFFER>>},
    {"get_tessellation_levels", lua_fn<qoz_app_get_tessellation_levels>},
    {"set_benchmark_score", lua_fn<qoz_app_set_benchmark_score>},
    {"get_benchmark_display_score_state",
     lua_fn_result<qoz_app_get_benchmark_display_score_state>},
    {"stop_demo", lua_fn<qoz_app_set_stop_demo_state, Fixed<1>>},
    {"get_data_dynlib_filename", get_data_dynlib_filename},
    {"set_current_artifact_counter", lua_fn<qoz_app_set_current_artifact_counter>},
    {"get_artifact_scanner_state", lua_fn_result<qoz_app_get_artifact_scanner_state>},
    {"get_artifact_counters", lua_fn<qoz_app_get_artifact_counters>},
    {"get_gpu_monitoring_app_codename",
     lua_fn<qoz_app_get_gpu_monitoring_app_codename, TextOut<CODENAME_BUFFER>>},
    {"get_num_data", lua_fn<qoz_app_get_data_list_size>},
    {"clear_data_list", lua_fn<qoz_app_clear_data_list>},
    {"is_data_available", is_data_available},
    {"set_data_float", set_data_float},
    {"set_data_str", set_data_str},
    {"get_data_float", get_data_float},
    {"get_data_str128", get_data_str128},
    {"get_data_str256", get_data_str256},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_app = {LuaLibQozApp::ROWS, std::size(LuaLibQozApp::ROWS) - 1};

}  // namespace qoz
