/*
 * Holds a GPU program's text per shader stage and decides when a stage must be rebuilt.
 * check_frame_update_delay paces the looks at a file, update_source_code_from_file asks the
 * stage's watch for new bytes, and check_source_code_checksum compares them with the last ones
 * seen and sets update_needed. get_seen_text then hands out the changed text. Methods that take a
 * stage go through stage_of, whose null for a value out of range gives them their neutral answer.
 */
#include "host/scene/scene_node_gpu_program.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/base/utils.h"

namespace qoz {

namespace {

// Indexed by GPU_SHADER_TYPE, so the order must follow the enum's values.
const char* const STAGE_NAMES[NUM_GPU_SHADER_TYPES] = {
    "vertex", "pixel", "geometry", "tessellation control", "tessellation evaluation", "compute",
};

uint32_t fletcher16(const char* buffer, uint32_t len)
{
    return Utils::get_buffer_checksum_v2(reinterpret_cast<const unsigned char*>(buffer), len);
}

}  // namespace

SceneNodeGpuProgram::SceneNodeGpuProgram()
{
    set_type(TYPE);
    // Inside a constructor this runs the init of this class, even when a further derived class
    // overrides it.
    init();
}

SceneNodeGpuProgram::~SceneNodeGpuProgram() { cleanup(); }

bool SceneNodeGpuProgram::init()
{
    source_code.clear();
    filename.clear();
    absolute_path = false;
    program_frame_update_from_file = false;
    // A fresh Stage also drops the seen bytes and the watch's record, and has update_needed
    // raised.
    for (Stage& stage : stages)
        stage = Stage();
    return SceneNode::init();
}

SceneNodeGpuProgram::Stage* SceneNodeGpuProgram::stage_of(GPU_SHADER_TYPE stage)
{
    return stage >= 0 && stage < NUM_GPU_SHADER_TYPES ? &stages[stage] : nullptr;
}

const SceneNodeGpuProgram::Stage* SceneNodeGpuProgram::stage_of(GPU_SHADER_TYPE stage) const
{
    return stage >= 0 && stage < NUM_GPU_SHADER_TYPES ? &stages[stage] : nullptr;
}

// ---- Stages ----

const char* SceneNodeGpuProgram::get_source_code(GPU_SHADER_TYPE stage) const
{
    const Stage* s = stage_of(stage);
    return s ? s->source_code.c_str() : nullptr;
}

size_t SceneNodeGpuProgram::get_source_code_len(GPU_SHADER_TYPE stage) const
{
    const Stage* s = stage_of(stage);
    return s ? s->source_code.size() : 0;
}

const char* SceneNodeGpuProgram::get_shader_filename(GPU_SHADER_TYPE stage) const
{
    const Stage* s = stage_of(stage);
    return s ? s->filename.c_str() : nullptr;
}

bool SceneNodeGpuProgram::get_shader_filename_abspath_state(GPU_SHADER_TYPE stage) const
{
    const Stage* s = stage_of(stage);
    return s && s->absolute_path;
}

bool SceneNodeGpuProgram::get_frame_update_from_file_state(GPU_SHADER_TYPE stage) const
{
    const Stage* s = stage_of(stage);
    return s && s->update_from_file;
}

bool SceneNodeGpuProgram::get_shader_update_needed_state(GPU_SHADER_TYPE stage) const
{
    const Stage* s = stage_of(stage);
    return s && s->update_needed;
}

void SceneNodeGpuProgram::set_shader_update_needed_state(GPU_SHADER_TYPE stage, bool state)
{
    if (Stage* s = stage_of(stage))
        s->update_needed = state;
}

const char* SceneNodeGpuProgram::get_shader_type_string(GPU_SHADER_TYPE stage) const
{
    return stage_of(stage) ? STAGE_NAMES[stage] : nullptr;
}

void SceneNodeGpuProgram::update_program_frame_update_from_file_state()
{
    // Recomputed from nothing, so the cached answer is right only if this runs again after a
    // stage's update_from_file changes.
    program_frame_update_from_file = false;
    for (const Stage& stage : stages)
        if (stage.update_from_file)
            program_frame_update_from_file = true;
}

bool SceneNodeGpuProgram::check_frame_update_delay(GPU_SHADER_TYPE stage, float t)
{
    Stage* s = stage_of(stage);
    // With a delay of 0.2 and a last look at 1.0, a time of 1.1 is refused and 1.3 passes, after
    // which the next look waits until about 1.5. The negated comparison also refuses a NaN time.
    if (!s || !(t - s->last_update_time > s->frame_update_delay))
        return false;
    s->last_update_time = t;
    return true;
}

void SceneNodeGpuProgram::reset_frame_update_delay(GPU_SHADER_TYPE stage, float t)
{
    // Restarts the wait from t without a look at the file.
    if (Stage* s = stage_of(stage))
        s->last_update_time = t;
}

// ---- Sources and the change test ----

bool SceneNodeGpuProgram::update_source_code_from_file(const char* path, GPU_SHADER_TYPE stage)
{
    Stage* s = stage_of(stage);
    if (!path || !s)
        return false;
    std::vector<unsigned char> bytes;
    switch (s->watch.look(path, "GPU program " + copy_name() + " - watched shader file", &bytes)) {
    case WatchedFile::UNCHANGED:
        s->update_needed = false;
        return true;
    case WatchedFile::READ:
        // True is answered even when the bytes turn out equal: it says that the file was read, and
        // update_needed says whether it changed.
        check_source_code_checksum(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()), stage);
        return true;
    case WatchedFile::NOT_READ:
        break;
    }
    return false;
}

uint32_t SceneNodeGpuProgram::check_source_code_checksum(const char* buffer, uint32_t len,
                                                         GPU_SHADER_TYPE stage)
{
    // Nothing of the stage is touched here, so update_needed keeps its earlier value.
    if (!buffer || len == 0)
        return 0;
    uint32_t checksum = fletcher16(buffer, len);
    Stage* s = stage_of(stage);
    if (!s)
        return checksum;
    // The flag speaks of the latest look only. A caller must act on it before the next one, since
    // the same bytes seen twice lower it again.
    s->update_needed = false;
    // The sizes are compared first, so memcmp stays within both buffers. As len is at least 1
    // here, an empty `seen` cannot match and a stage's first source counts as changed.
    if (s->seen.size() == len && memcmp(s->seen.data(), buffer, len) == 0)
        return checksum;
    s->checksum = checksum;
    s->seen.assign(buffer, len);
    s->update_needed = true;
    return checksum;
}

std::string SceneNodeGpuProgram::get_seen_text(GPU_SHADER_TYPE stage) const
{
    const Stage* s = stage_of(stage);
    return s ? std::string(s->seen.c_str()) : std::string();
}

uint32_t SceneNodeGpuProgram::update_source_code_checksum(const char* buffer, uint32_t len,
                                                          GPU_SHADER_TYPE stage)
{
    if (!buffer || len == 0)
        return 0;
    uint32_t checksum = fletcher16(buffer, len);
    // Unlike the change test, this leaves update_needed as it is.
    if (Stage* s = stage_of(stage)) {
        s->checksum = checksum;
        s->seen.assign(buffer, len);
    }
    return checksum;
}

}  // namespace qoz
