// The process-wide registry of materials: creates them and keeps one reference on each.
#pragma once

#include "core/foundation/resource_mgr.h"

namespace vyk {

class Material;

// Its material list is the resource list of the base, with the base's lock.
class MaterialMgr : public ResourceMgr {
public:
    // Created on the first call and never destroyed: objects may still give their materials
    // back while the process ends.
    static MaterialMgr* get();
    ~MaterialMgr() override;

    bool start(Renderer* renderer) override;
    // Releases every material that belongs to the renderer (all of them for a null one).
    bool stop(Renderer* renderer) override;

    // A new registered material, named through set_name (a null name keeps the default one);
    // null only when memory runs out.
    Material* create_material(const char* name);
    // A material already registered is left as it is.
    bool add_material(Material* material);

private:
    MaterialMgr();
};

}  // namespace vyk
