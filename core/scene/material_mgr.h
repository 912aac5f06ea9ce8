// The process-wide manager of materials.
#pragma once

#include "core/foundation/resource_mgr.h"

namespace vyk {

class MaterialMgr : public ResourceMgr {
public:
    static MaterialMgr* get();
    ~MaterialMgr() override;

    bool start(Renderer* renderer) override;
    // Releases every material that belongs to the renderer (all of them for a null one).
    bool stop(Renderer* renderer) override;

private:
    MaterialMgr();
};

}  // namespace vyk
