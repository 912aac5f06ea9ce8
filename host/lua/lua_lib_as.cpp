// The script library "as": its function rows, registered in every Lua state as the global
// table <prefix>as. Every row passes window 0. Only the id that `create` pushed names the
// scanner; any other id, or no plug-in, leaves the scans at 0.
#include "host/lua/lua_lib_as.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_as.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

// The number of artifacts goes back to scripts as a signed 32-bit value.
template <int (*Scan)(int, int, int, unsigned*)>
int scan_signed_count(int window_id, int scanner_id, int mode, int* count)
{
    unsigned found = 0;
    const int done = Scan(window_id, scanner_id, mode, &found);
    *count = static_cast<int>(found);
    return done;
}

}  // namespace

using binding::CurrentWindow;

const luaL_Reg LuaLibQozArtifactScanner::ROWS[] = {
    {"create", lua_fn<qoz_as_create, CurrentWindow>},
    {"set_render_target", lua_fn<qoz_as_set_render_target, CurrentWindow>},
    {"scan", lua_fn<scan_signed_count<qoz_as_scan>, CurrentWindow>},
    {"scan_threaded", lua_fn<scan_signed_count<qoz_as_scan_threaded>, CurrentWindow>},
    {"reset", lua_fn<qoz_as_reset, CurrentWindow>},
    {"cleanup", lua_fn<qoz_as_cleanup, CurrentWindow>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_as = {LuaLibQozArtifactScanner::ROWS,
                               std::size(LuaLibQozArtifactScanner::ROWS) - 1};

}  // namespace qoz
