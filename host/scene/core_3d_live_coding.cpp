// Live coding of GPU programs: watched shader files and queued shader updates, applied by each
// render thread to its own programs.
#include "host/core/core_3d.h"

namespace qoz {

// Built next.
bool Core3D::update_all_gpu_programs_from_file(float) { return false; }
bool Core3D::is_gpu_program_shader_valid(int window_id, GPU_SHADER_TYPE stage, const char* source,
                                         char* log, uint64_t log_size)
{
    return is_gpu_program_shader_valid_v2(window_id, true, stage, source, log, log_size);
}
bool Core3D::is_gpu_program_shader_valid_v2(int, bool, GPU_SHADER_TYPE, const char*, char*,
                                            uint64_t)
{
    return false;
}
bool Core3D::update_gpu_program_shader(int, const char*, GPU_SHADER_TYPE, const char*, uint64_t)
{
    return true;
}
void Core3D::render_scene_update_gpu_programs(Window3D*, Scene3D*) {}

}  // namespace qoz
