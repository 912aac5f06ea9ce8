#include "core/gpu/gpu_program_mgr.h"

namespace vyk {

GpuProgramMgr* GpuProgramMgr::get()
{
    // Never destroyed: programs may still be released while the process ends.
    static GpuProgramMgr* instance = new GpuProgramMgr;
    return instance;
}

GpuProgramMgr::GpuProgramMgr() = default;
GpuProgramMgr::~GpuProgramMgr() = default;

bool GpuProgramMgr::start(Renderer*) { return true; }

bool GpuProgramMgr::stop(Renderer* renderer)
{
    release_all_resources(renderer, nullptr);
    return true;
}

}  // namespace vyk
