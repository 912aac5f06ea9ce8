// The script library "gpumon": its function rows, registered in every Lua state as the
// global table <prefix>gpumon. Every row works on the current window; without the GPU-monitor
// plug-in the operations do nothing and the rows push their starting values.
#include "host/lua/lua_lib_gpumon.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_gpumon.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::OutFrom;

const luaL_Reg LuaLibQozGpumon::ROWS[] = {
    {"init", lua_fn_result<qoz_gpu_monitor_init, CurrentWindow>},
    {"cleanup", lua_fn<qoz_gpu_monitor_cleanup, CurrentWindow>},
    {"get_num_gpus", lua_fn<qoz_gpu_monitor_get_num_gpus>},
    {"update_dynamic_data", lua_fn<qoz_gpu_monitor_update_dynamic_data>},
    {"set_viewport", lua_fn<qoz_gpu_monitor_set_viewport, CurrentWindow>},
    {"draw_gpu_info_simplified", lua_fn<qoz_gpu_monitor_draw_gpu_info_simplified, CurrentWindow>},
    {"draw_gpu_data_v1", lua_fn<qoz_gpu_monitor_draw_gpu_data_v1, CurrentWindow>},
    {"draw_gpu_data_v2", lua_fn<qoz_gpu_monitor_draw_gpu_data_v2, CurrentWindow>},
    {"draw_gpu_data_v3", lua_fn<qoz_gpu_monitor_draw_gpu_data_v3, CurrentWindow>},
    {"draw_gpu_data_v4", lua_fn<qoz_gpu_monitor_draw_gpu_data_v4, CurrentWindow>},
    {"set_gpu_data_color", lua_fn<qoz_gpu_monitor_set_gpu_data_color, CurrentWindow>},
    {"set_bkg_quad_color", lua_fn<qoz_gpu_monitor_set_bkg_quad_color, CurrentWindow>},
    {"set_bkg_quad_vertex_color", lua_fn<qoz_gpu_monitor_set_bkg_quad_vertex_color, CurrentWindow>},
    // The status stays -1 when none was read.
    {"driver_settings_get_vsync_status",
     lua_fn_result<qoz_gpu_monitor_driver_settings_get_vsync_status, CurrentWindow,
                   OutFrom<int, -1>>},
    {"driver_settings_set_vsync_status",
     lua_fn_result<qoz_gpu_monitor_driver_settings_set_vsync_status, CurrentWindow>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_gpumon = {LuaLibQozGpumon::ROWS, std::size(LuaLibQozGpumon::ROWS) - 1};

}  // namespace qoz
