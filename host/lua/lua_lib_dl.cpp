// The script library "dl": its function rows, registered in every Lua state as the global
// table <prefix>dl. Platforms, devices, sizes and counts are unsigned 64-bit values (-1 reads
// the largest); the rows hand the numbers on and push what the plug-in gives back.
#include "host/lua/lua_lib_dl.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_dl.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::Floats;
using binding::In;
using binding::StringLength;
using binding::TextOut;

namespace {

using Size = In<unsigned long>;
// The exports copy at most 127 characters of a platform or device name.
using Name = TextOut<128>;

// Read as a 32-bit integer and handed on as a float: scripts rely on Emberly's q1 and q2
// losing their fractions (2.7 arrives as 2.0).
struct WholeAsFloat : In<int> {
    static float pass(Value& value) { return static_cast<float>(value); }
};

}  // namespace

const luaL_Reg LuaLibQozDemoLib::ROWS[] = {
    {"emberly_init", result_on_window<qoz_demolib_emberly_init, Size, Size, In<int>, In<int>,
                                      In<float>, In<const char*>, In<bool>, WholeAsFloat,
                                      WholeAsFloat>},
    {"emberly_cleanup", on_window<qoz_demolib_emberly_cleanup>},
    {"emberly_render", on_window<qoz_demolib_emberly_render>},
    {"rurez4u_init_from_file", result_on_window<qoz_demolib_rurez4u_init_from_file>},
    {"rurez4u_init_from_dynlib", result_on_window<qoz_demolib_rurez4u_init_from_dynlib>},
    // The source's length in bytes up to its first zero byte; 0 with no source.
    {"rurez4u_init_from_memory",
     result_on_window<qoz_demolib_rurez4u_init_from_memory, Size, Size, Size, In<const char*>,
                      StringLength<4>>},
    {"rurez4u_get_num_cl_devices", on_window<qoz_demolib_rurez4u_get_num_cl_devices>},
    {"rurez4u_get_cl_device_texture_id",
     on_window<qoz_demolib_rurez4u_get_cl_device_texture_id>},
    {"rurez4u_cl_get_device_type", on_window<qoz_demolib_rurez4u_cl_get_device_type>},
    {"rurez4u_cl_device_indices_init", on_window<qoz_demolib_rurez4u_cl_device_indices_init>},
    {"rurez4u_cl_device_indices_set_value",
     on_window<qoz_demolib_rurez4u_cl_device_indices_set_value>},
    {"rurez4u_cl_device_indices_get_value",
     on_window<qoz_demolib_rurez4u_cl_device_indices_get_value>},
    {"rurez4u_cleanup", on_window<qoz_demolib_rurez4u_cleanup>},
    {"rurez4u_compute", result_on_window<qoz_demolib_rurez4u_compute>},
    {"rurez4u_set_current_cl_platform", lua_fn<qoz_demolib_rurez4u_set_current_cl_platform>},
    {"rurez4u_get_num_cl_platforms", on_window<qoz_demolib_rurez4u_get_num_cl_platforms>},
    {"rurez4u_get_cl_platform_name",
     on_window<qoz_demolib_rurez4u_get_cl_platform_name, Size, Name>},
    {"rurez4u_get_cl_device_name",
     on_window<qoz_demolib_rurez4u_get_cl_device_name, Size, Size, Name>},
    {"rurez4u_get_cl_device_config", on_window<qoz_demolib_rurez4u_get_cl_device_config>},
    {"rurez4u_cl_get_num_devices_by_type",
     on_window<qoz_demolib_rurez4u_cl_get_num_devices_by_type>},
    {"rurez4u_update_render_params", lua_fn<qoz_demolib_rurez4u_update_render_params>},
    {"rurez4u_update_global_params", lua_fn<qoz_demolib_rurez4u_update_global_params>},
    {"rurez4u_update_device_params",
     lua_fn<qoz_demolib_rurez4u_update_device_params, Size, Floats<4>>},
    {"rurez4u_update_light_params", lua_fn<qoz_demolib_rurez4u_update_light_params, Floats<3>>},
    {"rurez4u_update_camera_params",
     lua_fn<qoz_demolib_rurez4u_update_camera_params, Floats<3>, Floats<3>>},
    {"rurez4u_update_mu_params", lua_fn<qoz_demolib_rurez4u_update_mu_params, Floats<4>>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_dl = {LuaLibQozDemoLib::ROWS, std::size(LuaLibQozDemoLib::ROWS) - 1};

}  // namespace qoz
