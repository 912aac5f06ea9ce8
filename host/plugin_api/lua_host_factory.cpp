#include "host/plugin_api/lua_host_factory.h"

#include <atomic>

namespace qoz {

namespace {

// Constant-initialised, so it is in place before any library's initialisers run.
std::atomic<LuaHostFactory::Maker> installed_lua_host_maker{nullptr};

}  // namespace

bool LuaHostFactory::install(Maker maker)
{
    installed_lua_host_maker.store(maker);
    return true;
}

KmodScript* LuaHostFactory::create()
{
    Maker maker = installed_lua_host_maker.load();
    return maker ? maker() : nullptr;
}

}  // namespace qoz
