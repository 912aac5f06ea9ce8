// One queued shader update of a GPU-program scene node: an optional new name and up to six
// stage sources, each owned by the record. Made by any thread, applied by the render thread of
// the node's window.
#pragma once

#include <cstdint>
#include <string>

#include "host/scene/gpu_shader_type.h"

namespace qoz {

class Core3D_Message_GpuProgram {
public:
    static constexpr int NAME_SIZE = 128;

    struct StageSource {
        // Null: the stage is not touched. Otherwise source_len bytes followed by two zero
        // bytes, so that the text always ends even when the given bytes held no zero.
        char* source;
        uint64_t source_len;
        // The watched file the source was read from; empty for a text sent from outside.
        std::string file;
    };

    // Everything zero: no name, no stage.
    Core3D_Message_GpuProgram();
    ~Core3D_Message_GpuProgram();
    Core3D_Message_GpuProgram(const Core3D_Message_GpuProgram&) = delete;
    Core3D_Message_GpuProgram& operator=(const Core3D_Message_GpuProgram&) = delete;

    // Frees the six sources; pointers and lengths become zero, files empty.
    void clear();

    // Keeps at most NAME_SIZE - 1 characters, zero-filled behind; null leaves the name as it is.
    void set_program_name(const char* name);
    // Copies len bytes of the source into a fresh array of len + 2 zeroed bytes, replacing the
    // stage's earlier copy. False, the stage untouched, for a stage outside 0 to 5, a null
    // source, or an array that cannot be had.
    bool set_stage_source(GPU_SHADER_TYPE stage, const char* source, uint64_t len);
    // Notes the file a stage's source was read from; nothing for a stage outside 0 to 5 or a
    // null file.
    void set_stage_file(GPU_SHADER_TYPE stage, const char* file);
    // Null for a stage outside 0 to 5 or one that is not touched.
    const char* get_stage_source(GPU_SHADER_TYPE stage) const;
    uint64_t get_stage_source_len(GPU_SHADER_TYPE stage) const;

    int32_t program_id;
    // Empty (all zero): the node keeps its name.
    char program_name[NAME_SIZE];
    StageSource stages[NUM_GPU_SHADER_TYPES];
};

}  // namespace qoz
