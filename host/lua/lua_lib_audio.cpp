// The script library "audio": its function rows, registered in every Lua state as the
// global table <prefix>audio. Channels are unsigned 64-bit indexes, as sound_play pushes them.
#include "host/lua/lua_lib_audio.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_audio.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::ArgAt;
using binding::In;
using binding::Out;

namespace {

// Scripts name the channel right after the sound and before the value; the exports take the
// channel last.
using Sound = In<int>;
using ChannelSecond = ArgAt<2, In<unsigned long>>;
template <class K>
using ValueThird = ArgAt<3, K>;

}  // namespace

const luaL_Reg LuaLibQozAudio::ROWS[] = {
    {"sound_create", lua_fn<qoz_audio_sound_create>},
    {"sound_get_duration_ms", lua_fn<qoz_audio_sound_get_duration_ms>},
    {"sound_get_position_ms", lua_fn<qoz_audio_sound_get_position_ms>},
    {"sound_get_volume", lua_fn<qoz_audio_sound_get_volume>},
    {"sound_is_playing", lua_fn<qoz_audio_sound_is_playing>},
    {"sound_kill", lua_fn<qoz_audio_sound_kill>},
    {"sound_play", lua_fn<qoz_audio_sound_play>},
    {"sound_set_loop_state", lua_fn<qoz_audio_sound_set_loop_state>},
    {"sound_set_paused",
     lua_fn<qoz_audio_sound_set_paused, Sound, ValueThird<In<bool>>, ChannelSecond>},
    {"sound_set_volume",
     lua_fn<qoz_audio_sound_set_volume, Sound, ValueThird<In<float>>, ChannelSecond>},
    {"sound_spectrum_get_num_values", lua_fn<qoz_audio_sound_spectrum_get_num_values>},
    {"sound_spectrum_get_value",
     lua_fn<qoz_audio_sound_spectrum_get_value, Sound, ValueThird<In<unsigned long>>, Out<float>,
            ChannelSecond>},
    {"sound_spectrum_read", lua_fn<qoz_audio_sound_spectrum_read>},
    {"update", lua_fn<qoz_audio_update>},
    {"_stop_dump_", _stop_dump_},
    {"sound_create_v2", lua_fn<qoz_audio_sound_create_v2>},
    {"sound_update_audio_data_params", lua_fn<qoz_audio_sound_update_audio_data_params>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_audio = {LuaLibQozAudio::ROWS, std::size(LuaLibQozAudio::ROWS) - 1};

}  // namespace qoz
