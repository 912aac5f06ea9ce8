#include "host/lua/lua_lib_texture.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_texture.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;

namespace {

// An id that names no texture (0 among them) still empties the unit.
constexpr auto bind = lua_fn<QOZ_C_Texture_Activate, CurrentWindow>;

}  // namespace

const luaL_Reg LuaLibQozTexture::ROWS[] = {
    {"bind", bind},
    {"reset_texture_unit", lua_fn<QOZ_C_Texture_ResetTextureUnit, CurrentWindow>},
    {"_stop_dump_", _stop_dump_},
    {"unbind", lua_fn<QOZ_C_Texture_Deactivate, CurrentWindow>},
    {"activate", bind},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_texture = {LuaLibQozTexture::ROWS,
                                    std::size(LuaLibQozTexture::ROWS) - 1};

}  // namespace qoz
