// The process-wide manager of GPU programs.
#pragma once

#include "core/foundation/resource_mgr.h"

namespace vyk {

class GpuProgramMgr : public ResourceMgr {
public:
    static GpuProgramMgr* get();
    ~GpuProgramMgr() override;

    bool start(Renderer* renderer) override;
    // Releases every program that belongs to the renderer (all of them for a null one).
    bool stop(Renderer* renderer) override;

private:
    GpuProgramMgr();
};

}  // namespace vyk
