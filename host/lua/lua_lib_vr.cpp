// The script library "vr": its function rows, registered in every Lua state as the global
// table <prefix>vr. Rows that act push 1 or 0 for the operation's success; without the
// plug-in everything pushes 0. Camera, object and render-target ids name things of the
// current window; controller indices are sizes.
#include "host/lua/lua_lib_vr.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_vr.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;

const luaL_Reg LuaLibQozOpenVR::ROWS[] = {
    {"apply_controller_transform",
     lua_fn_result<qoz_openvr_update_controller_transform, CurrentWindow>},
    {"get_controller_button_state", lua_fn<qoz_openvr_get_controller_button_state>},
    {"get_num_controllers", lua_fn<qoz_openvr_get_num_controllers>},
    {"get_recommended_render_target_size",
     lua_fn<qoz_openvr_get_recommended_render_target_size, CurrentWindow>},
    {"is_initialized", lua_fn_result<qoz_openvr_is_initialized>},
    {"submit", lua_fn_result<qoz_openvr_compose, CurrentWindow>},
    {"update_cameras", lua_fn_result<qoz_openvr_update_cameras, CurrentWindow>},
    {"update_cameras_v2", lua_fn_result<qoz_openvr_update_cameras_v2, CurrentWindow>},
    {"update_controller_transform",
     lua_fn_result<qoz_openvr_update_controller_transform, CurrentWindow>},
    {"update_controllers_state", lua_fn<qoz_openvr_update_controllers_state>},
    {"_stop_dump_", _stop_dump_},
    {"draw_controllers", lua_fn_result<qoz_openvr_draw_controllers, CurrentWindow>},
    {"compose", lua_fn_result<qoz_openvr_compose, CurrentWindow>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_vr = {LuaLibQozOpenVR::ROWS, std::size(LuaLibQozOpenVR::ROWS) - 1};

}  // namespace qoz
