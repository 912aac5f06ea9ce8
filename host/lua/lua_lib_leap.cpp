// The script library "leap": its function rows, registered in every Lua state as the global
// table <prefix>leap. Hands, fingers (0 thumb to 4 pinky) and bones (0 to 3) are indices into
// the last frame; the counts push -1 without the plug-in, every other reading 0.
#include "host/lua/lua_lib_leap.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_leap.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::FloatsOut;
using binding::In;

namespace {

using VectorOut = FloatsOut<3>;

}  // namespace

const luaL_Reg LuaLibQozLeapMotion::ROWS[] = {
    {"get_device_name",
     lua_fn<qoz_leapmotion_get_device_name, In<int>, binding::TextOut<128>>},
    // The bone's previous joint, then its next joint.
    {"get_finger_bone_position", lua_fn<qoz_leapmotion_get_finger_bone_position, In<int>, In<int>,
                                        In<int>, VectorOut, VectorOut>},
    {"get_finger_bone_direction",
     lua_fn<qoz_leapmotion_get_finger_bone_direction, In<int>, In<int>, In<int>, VectorOut>},
    {"get_hand_palm_angles", lua_fn<qoz_leapmotion_get_hand_palm_angles>},
    {"get_hand_palm_normal", lua_fn<qoz_leapmotion_get_hand_palm_normal, In<int>, VectorOut>},
    {"get_hand_palm_position", lua_fn<qoz_leapmotion_get_hand_palm_position, In<int>, VectorOut>},
    {"get_num_devices", lua_fn_result<qoz_leapmotion_get_num_devices>},
    {"get_num_fingers", lua_fn_result<qoz_leapmotion_get_num_fingers>},
    {"get_num_hands", lua_fn_result<qoz_leapmotion_get_num_hands>},
    {"is_connected", lua_fn_result<qoz_leapmotion_is_connected>},
    {"update", lua_fn<qoz_leapmotion_update>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_leap = {LuaLibQozLeapMotion::ROWS,
                                 std::size(LuaLibQozLeapMotion::ROWS) - 1};

}  // namespace qoz
