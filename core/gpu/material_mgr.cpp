/*
 * Creates materials and hands them, like materials made elsewhere, to the resource list of the
 * base manager. Starting and stopping are left to that base, and both answer true without looking
 * at its result.
 */
#include "core/gpu/material_mgr.h"

#include <new>

#include "core/base/log_mgr.h"
#include "core/gpu/material.h"

namespace vyk {

// A function-local static: concurrent first calls still create exactly one manager.
MaterialMgr* MaterialMgr::get()
{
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
    ResourceMgr::stop(renderer);
    return true;
}

Material* MaterialMgr::create_material(const char* name)
{
    // The nothrow form answers null when the object's own memory cannot be had, which is what the
    // test below looks for.
    Material* material = new (std::nothrow) Material;
    if (!material) {
        LogMgr::get()->trace_error("Material manager - out of memory creating a material");
        return nullptr;
    }
    material->set_name(name);
    add_resource(material);
    return material;
}

bool MaterialMgr::add_material(Material* material)
{
    if (!material)
        return false;
    add_resource(material);
    return true;
}

}  // namespace vyk
