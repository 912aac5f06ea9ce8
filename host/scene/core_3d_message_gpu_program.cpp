/*
 * Stores a shader update as private copies, so callers may free their text once a setter returns.
 * Setters fill single stages, getters lend pointers that last until that stage is replaced or the
 * record is cleared or destroyed.
 */
#include "host/scene/core_3d_message_gpu_program.h"

#include <cstring>
#include <limits>
#include <new>

namespace qoz {

namespace {

// Guards each access to stages by a caller's index.
bool valid_stage(GPU_SHADER_TYPE stage) { return stage >= 0 && stage < NUM_GPU_SHADER_TYPES; }

}  // namespace

Core3D_Message_GpuProgram::Core3D_Message_GpuProgram() : program_id(0), program_name{}, stages{}
{
}

Core3D_Message_GpuProgram::~Core3D_Message_GpuProgram() { clear(); }

// Leaves program_id and program_name as they are.
void Core3D_Message_GpuProgram::clear()
{
    for (StageSource& stage : stages) {
        delete[] stage.source;
        stage.source = nullptr;
        stage.source_len = 0;
        stage.file.clear();
    }
}

void Core3D_Message_GpuProgram::set_program_name(const char* name)
{
    if (!name)
        return;
    memset(program_name, 0, sizeof program_name);
    // Writes at most 127 bytes; the last byte keeps the zero from memset, so a 200-character name
    // still ends.
    strncpy(program_name, name, sizeof program_name - 1);
}

bool Core3D_Message_GpuProgram::set_stage_source(GPU_SHADER_TYPE stage, const char* source,
                                                 uint64_t len)
{
    if (!valid_stage(stage) || !source)
        return false;
    // The two zero bytes must still fit in a size_t.
    if (len > std::numeric_limits<size_t>::max() - 2)
        return false;
    char* copy = new (std::nothrow) char[static_cast<size_t>(len) + 2]();
    if (!copy)
        return false;
    // Copied before the old array is freed, so source may point into the stage's present copy.
    memcpy(copy, source, static_cast<size_t>(len));
    StageSource& entry = stages[stage];
    delete[] entry.source;
    entry.source = copy;
    entry.source_len = len;
    return true;
}

void Core3D_Message_GpuProgram::set_stage_file(GPU_SHADER_TYPE stage, const char* file)
{
    if (valid_stage(stage) && file)
        stages[stage].file = file;
}

const char* Core3D_Message_GpuProgram::get_stage_source(GPU_SHADER_TYPE stage) const
{
    return valid_stage(stage) ? stages[stage].source : nullptr;
}

uint64_t Core3D_Message_GpuProgram::get_stage_source_len(GPU_SHADER_TYPE stage) const
{
    return valid_stage(stage) ? stages[stage].source_len : 0;
}

}  // namespace qoz
