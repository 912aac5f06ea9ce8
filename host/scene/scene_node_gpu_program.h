// A scene node bound to an engine GPU program, holding the program as the scene declares it:
// a program-level source or file, and per shader stage a source, a file and the live-coding
// state with which the stage's file is watched while the scene runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/base/watched_file.h"
#include "host/scene/gpu_shader_type.h"
#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeGpuProgram : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_GPU_PROGRAM;

    struct Stage {
        // The text the stage runs: the scene's, then each live edit's once it is in place. The
        // live-update server answers it.
        std::string source_code;
        std::string filename;
        bool absolute_path = false;
        // Watch the file while the scene runs.
        bool update_from_file = false;
        float frame_update_delay = 0.2f;
        float last_update_time = 0.0f;
        // Fletcher-16 of the last source seen.
        uint32_t checksum = 0;
        // The source changed and the engine shader must be rebuilt.
        bool update_needed = true;
        // The bytes of the last source seen (none yet when empty), which decide whether a new
        // one differs: two sources can share a checksum.
        std::string seen;
        // The stage's file as the watch last read it.
        WatchedFile watch;
    };

    SceneNodeGpuProgram();
    ~SceneNodeGpuProgram() override;

    // Empty sources and files, and every stage fresh.
    bool init() override;

    // ---- Stages: any other stage value does nothing and answers null, 0 or false ----
    const char* get_source_code(GPU_SHADER_TYPE stage) const;
    size_t get_source_code_len(GPU_SHADER_TYPE stage) const;
    const char* get_shader_filename(GPU_SHADER_TYPE stage) const;
    bool get_shader_filename_abspath_state(GPU_SHADER_TYPE stage) const;
    bool get_frame_update_from_file_state(GPU_SHADER_TYPE stage) const;
    bool get_shader_update_needed_state(GPU_SHADER_TYPE stage) const;
    void set_shader_update_needed_state(GPU_SHADER_TYPE stage, bool state);
    // "vertex", "pixel", "geometry", "tessellation control", "tessellation evaluation",
    // "compute".
    const char* get_shader_type_string(GPU_SHADER_TYPE stage) const;

    // Whether any stage is watched, as last computed.
    void update_program_frame_update_from_file_state();
    bool get_program_frame_update_from_file_state() const { return program_frame_update_from_file; }

    // True, and the time is noted, when more than the stage's delay has passed since the last
    // look at its file.
    bool check_frame_update_delay(GPU_SHADER_TYPE stage, float t);
    void reset_frame_update_delay(GPU_SHADER_TYPE stage, float t);

    // ---- Sources and the change test ----
    // Looks at a stage file for the change test (WatchedFile): a file changed since the stage's
    // watch last read it is read into the change test; an unchanged one is not read, and lowers
    // update_needed. False for a null path or a file that cannot be read, is empty, reads
    // shorter than its size (it is being rewritten) or is larger than one live edit: the stage
    // then keeps its source and flags. A refusal is logged once, until the file is read again:
    // a watched file is looked at every interval.
    bool update_source_code_from_file(const char* path, GPU_SHADER_TYPE stage);
    // Answers the Fletcher-16 checksum of the bytes (0 for a null buffer or no bytes). For a
    // stage: lowers update_needed; when the bytes differ from the last ones seen, notes them
    // and their checksum and raises update_needed. The stage's source stays what runs until
    // the new text is in place.
    uint32_t check_source_code_checksum(const char* buffer, uint32_t len, GPU_SHADER_TYPE stage);
    // The text of the bytes last seen, up to their first zero byte: what a changed file brings.
    // Empty for another stage value.
    std::string get_seen_text(GPU_SHADER_TYPE stage) const;
    // Notes the bytes of a compiled source and their checksum as the last seen, so that the
    // next change test of the same bytes finds no change. Answers the checksum.
    uint32_t update_source_code_checksum(const char* buffer, uint32_t len, GPU_SHADER_TYPE stage);

    // ---- Written by the scene readers ----
    // The program-level source, all stages in one text, and the program-level file.
    std::string source_code;
    std::string filename;
    bool absolute_path = false;
    Stage stages[NUM_GPU_SHADER_TYPES];

private:
    bool program_frame_update_from_file = false;

    Stage* stage_of(GPU_SHADER_TYPE stage);
    const Stage* stage_of(GPU_SHADER_TYPE stage) const;
};

}  // namespace qoz
