// The script library "av": its function rows, registered in every Lua state as the global
// table <prefix>av. Every row works on the current window and names the decoder first.
#include "host/lua/lua_lib_av.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_av.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::In;
using binding::OutFrom;
using binding::TextOut;

namespace {

using Decoder = In<int>;
// The exports copy at most 127 characters of a codec name.
using CodecName = TextOut<128>;
// -1 is "no such stream", so a decoder that cannot be asked shows none.
using StreamIndex = OutFrom<int, -1>;

}  // namespace

int LuaLibQozAV::get_streams_index(lua_State* state)
{
    // Two statements: the video index is pushed first.
    int pushed = on_window<qoz_av_video_stream_get_index, Decoder, StreamIndex>(state);
    pushed += on_window<qoz_av_audio_stream_get_index, Decoder, StreamIndex>(state);
    return pushed;
}

const luaL_Reg LuaLibQozAV::ROWS[] = {
    {"decoder_open", on_window<qoz_av_decoder_open>},
    {"decoder_close", on_window<qoz_av_decoder_close>},
    {"get_codec_name", on_window<qoz_av_get_codec_name, Decoder, CodecName, CodecName>},
    {"get_duration", on_window<qoz_av_get_duration>},
    {"get_elapsed_time", on_window<qoz_av_get_elapsed_time>},
    {"get_num_frames", on_window<qoz_av_get_num_frames>},
    {"get_streams_index", get_streams_index},
    {"pause", on_window<qoz_av_pause>},
    {"process_frame", on_window<qoz_av_process_frame>},
    {"reset_streams", on_window<qoz_av_reset_streams>},
    {"set_volume", on_window<qoz_av_audio_set_volume>},
    {"start_audio_video_processing", on_window<qoz_av_start_processing_thread>},
    {"stop_audio_video_processing", on_window<qoz_av_stop_processing_thread>},
    {"video_get_resolution", on_window<qoz_av_video_get_resolution>},
    {"video_init_texture", on_window<qoz_av_video_init_texture>},
    {"video_update_texture", on_window<qoz_av_video_update_texture>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_av = {LuaLibQozAV::ROWS, std::size(LuaLibQozAV::ROWS) - 1};

}  // namespace qoz
