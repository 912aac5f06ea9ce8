#include "core/scene/material_mgr.h"

namespace vyk {

MaterialMgr* MaterialMgr::get()
{
    // Never destroyed: objects may still give their materials back while the process ends.
    static MaterialMgr* instance = new MaterialMgr;
    return instance;
}

MaterialMgr::MaterialMgr() = default;
MaterialMgr::~MaterialMgr() = default;

bool MaterialMgr::start(Renderer* renderer)
{
    ResourceMgr::start(renderer);
    return true;
}

bool MaterialMgr::stop(Renderer* renderer)
{
    release_all_resources(renderer, nullptr);
    return true;
}

}  // namespace vyk
