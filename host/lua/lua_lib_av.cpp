// The script library "av": its function rows, registered in every Lua state as the global
// table <prefix>av. Every row works on the current window and names the decoder first.
#include "host/lua/lua_lib_av.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_av.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

using Decoder = In<int>;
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

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozAV
#define LUA_TABLE_FILE "host/script_docs/av.def"
#define LUA_TABLE_ROWS lua_lib_av
#include "host/lua/lua_table_rows.inc"
