/*
 * Takes a program through creation, validity check and activation, leaving at the first step that
 * fails. Only a non-null result is left for the caller to release.
 */
#include "core/scene/overlay_program.h"

#include "core/base/log_mgr.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"

namespace vyk {

GpuProgram* create_active_overlay_program(Renderer* renderer, const char* vertex, const char* pixel,
                                          const OverlayProgramTexts& texts)
{
    GpuProgram* program = GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer, vertex, pixel, nullptr, nullptr, nullptr, nullptr, nullptr);
    // There is no program to give back yet, and no text is logged here.
    if (!program)
        return nullptr;
    if (!program->is_valid()) {
        // The log is fetched and written out before the release, while the program is still held.
        const char* log = program->get_shaders_info_log();
        if (log && log[0])
            LogMgr::get()->tracef_error("%s%s", texts.error_before_log, log);
        else
            LogMgr::get()->tracef_error("%s", texts.error_without_log);
        release_overlay_program(renderer, program);
        return nullptr;
    }
    if (!program->activate(renderer)) {
        LogMgr::get()->tracef_error("%s", texts.activation_failed);
        release_overlay_program(renderer, program);
        return nullptr;
    }
    return program;
}

void release_overlay_program(Renderer* renderer, GpuProgram* program)
{
    if (program)
        GpuProgramMgr::get()->release_resource(renderer, program, nullptr);
}

}  // namespace vyk
