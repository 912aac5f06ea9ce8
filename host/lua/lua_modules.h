// The entry points of the Lua modules that every state opens besides the standard libraries:
// LuaFileSystem, the LuaSocket and MIME cores and the LuaSQL SQLite3 driver. Their shared
// libraries export them; declared here because the packaged headers are not usable as they
// are (the socket header needs a header the package does not ship).
#pragma once

struct lua_State;

extern "C" {
int luaopen_lfs(lua_State* state);
int luaopen_socket_core(lua_State* state);
int luaopen_mime_core(lua_State* state);
int luaopen_luasql_sqlite3(lua_State* state);
}
