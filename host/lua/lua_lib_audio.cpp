// The script library "audio", registered in every Lua state as the global table
// <prefix>audio: its rows are the library's table, host/script_docs/audio.def.
#include "host/lua/lua_lib_audio.h"

#include <lua.hpp>

#include "host/capi/capi_audio.h"
#include "host/lua/lua_bind.h"
#include "host/script_docs/audio_kinds.h"

#define LUA_TABLE_CLASS LuaLibQozAudio
#define LUA_TABLE_FILE "host/script_docs/audio.def"
#define LUA_TABLE_ROWS lua_lib_audio
#include "host/lua/lua_table_rows.inc"
