// Live coding of GPU programs: watched shader files and queued shader updates, applied by each
// render thread to its own programs.
#include <cstring>
#include <string>
#include <vector>

#include "core/base/thread.h"
#include "core/base/utils.h"
#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/format_codes.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_shader_type.h"
#include "host/base/live_edit_report.h"
#include "host/base/utils.h"
#include "host/scene/core_3d_message_gpu_program.h"
#include "host/scene/gpu_program_live_coding.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_host.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"

namespace qoz {

namespace {

// The watched-file road test-compiles with a buffer of this size and lets the compiler write
// one byte less, so the log always ends.
constexpr size_t WATCH_LOG_SIZE = 4096;

const char* const GLSL_ERROR_RULE =
    "[GLSL_ERROR]*********************************************************";

vyk::GPU_SHADER_TYPE engine_stage(GPU_SHADER_TYPE stage)
{
    return static_cast<vyk::GPU_SHADER_TYPE>(stage);
}

void trace_compile_errors(GPU_SHADER_TYPE stage, const char* log)
{
    const char* stage_name = vyk::Shader_Type_To_String(engine_stage(stage), true);
    Utils::tracef_error("%s", GLSL_ERROR_RULE);
    if (log && log[0])
        Utils::tracef_error("[%s] %s", stage_name, log);
    else
        Utils::tracef_error("[%s] the shader contains errors.", stage_name);
    Utils::tracef_error("%s", GLSL_ERROR_RULE);
}

// Kept as the watched-file road words it: one line, the program, the stage and the compiler's
// log.
void trace_update_failure(const SceneNodeGpuProgram& node, GPU_SHADER_TYPE stage,
                          const char* log)
{
    Utils::tracef_error("GPU program %s - %s shader update failed: %s", node.get_name(),
                        node.get_shader_type_string(stage),
                        log && log[0] ? log : "the shader contains errors.");
}

// What a live edit of a stage is called where it is reported: its file, or the program and the
// stage a text from outside was sent to.
std::string edit_of(const SceneNodeGpuProgram& node, GPU_SHADER_TYPE stage, const std::string& file)
{
    if (!file.empty())
        return file;
    return std::string("GPU program ") + node.get_name() + " (" +
           node.get_shader_type_string(stage) + " shader)";
}

// Why an update of a stage was not taken: the linker's reasons when the new stage compiled (the
// renderer leaves the program's log empty after a failed compile), else the compiler's.
const char* update_failure_reason(vyk::GpuProgramData* data, vyk::GPU_SHADER_TYPE stage)
{
    const char* link_log = data->get_info_log();
    return link_log && link_log[0] ? link_log : data->get_shader_info_log(stage);
}

// The stage's text is the one that runs from now on, for the live-update server, which reads it
// under the lock of the scene's store. A node outside the scene's store has no other reader.
void take_stage_text(SceneData* store, SceneNode* node, GPU_SHADER_TYPE stage, const char* text)
{
    auto take = [stage, text](SceneNode& listed) {
        static_cast<SceneNodeGpuProgram&>(listed).stages[stage].source_code = text;
    };
    if (!store || !store->with_node(SCENE_NODE_TYPE_GPU_PROGRAM, node->getid(), take))
        take(*node);
}

// The engine program bound to a GPU-program node; null when it has none.
vyk::GpuProgram* engine_program_of(SceneNode* node)
{
    vyk::Node* engine = node->get_VYK_node();
    if (!engine || engine->get_type() != vyk::NODE_TYPE_GPU_PROGRAM)
        return nullptr;
    return static_cast<vyk::GpuProgram*>(engine);
}

// Other threads read node names under the lock of the scene's store (the live-update server's
// listings, the scripts' name getters): the name changes under it too. A node outside the
// scene's store has no other reader.
void rename_node(SceneData* store, SceneNode* node, const char* name)
{
    auto rename = [name](SceneNode& listed) { listed.set_name(name); };
    if (!store || !store->with_node(SCENE_NODE_TYPE_GPU_PROGRAM, node->getid(), rename))
        rename(*node);
}

// False when the message waits for the window of another layer; true when the window is done
// with it, applied or discarded.
bool apply_gpu_program_message(Window3D* window, SceneData* store,
                               const Core3D_Message_GpuProgram& message)
{
    SceneNode* node = window->fetch_scene_node_from_cache(message.program_id);
    if (!node || node->get_type() != SCENE_NODE_TYPE_GPU_PROGRAM)
        return true;
    if (node->get_layer_id() != window->get_layer_id())
        return false;
    vyk::GpuProgram* program = engine_program_of(node);
    if (!program)
        return true;
    if (message.program_name[0])
        rename_node(store, node, message.program_name);
    vyk::Renderer* renderer = window->get_renderer();
    const SceneNodeGpuProgram& program_node = *static_cast<SceneNodeGpuProgram*>(node);
    for (int stage = 0; stage < NUM_GPU_SHADER_TYPES; ++stage) {
        const Core3D_Message_GpuProgram::StageSource& entry = message.stages[stage];
        if (!entry.source)
            continue;
        // A stage that does not compile, or does not link with the others, is not kept: the
        // program draws on as it was. The sender was told only that the update arrived: the log
        // and the terminal tell why it did not apply.
        const GPU_SHADER_TYPE live_stage = static_cast<GPU_SHADER_TYPE>(stage);
        const vyk::GPU_SHADER_TYPE engine = engine_stage(live_stage);
        const std::string edit = edit_of(program_node, live_stage, entry.file);
        if (renderer->gpu_program_update_shader(program->get_data_ptr(), engine, entry.source,
                                                static_cast<size_t>(entry.source_len))) {
            take_stage_text(store, node, live_stage, entry.source);
            LiveEditReport::applied(edit);
            continue;
        }
        const char* reason = update_failure_reason(program->get_data_ptr(), engine);
        trace_update_failure(program_node, live_stage, reason);
        LiveEditReport::failed(edit, reason && reason[0] ? reason : "the shader contains errors.");
    }
    return true;
}

}  // namespace

// ---- Watched files ----

bool GpuProgramLiveCoding::update_all_gpu_programs_from_file(float window_time)
{
    SceneData* store = host.scene_data(nullptr);
    if (!store)
        return false;
    // The compiler of another window notes whether a program is watched under the watch lock.
    std::vector<SceneNodeGpuProgram*> watched;
    {
        vyk::ThreadLockGuard guard(gpu_program_watch_lock);
        for (SceneNode* node : store->get_nodes(SCENE_NODE_TYPE_GPU_PROGRAM)) {
            SceneNodeGpuProgram* program = static_cast<SceneNodeGpuProgram*>(node);
            if (program->get_program_frame_update_from_file_state())
                watched.push_back(program);
        }
    }
    for (SceneNodeGpuProgram* program : watched) {
        for (int stage = 0; stage < NUM_GPU_SHADER_TYPES; ++stage)
            update_gpu_program_from_file(program, static_cast<GPU_SHADER_TYPE>(stage),
                                         window_time);
    }
    return true;
}

bool GpuProgramLiveCoding::update_gpu_program_from_file(SceneNodeGpuProgram* node,
                                                        GPU_SHADER_TYPE stage, float window_time)
{
    if (!node || !node->get_frame_update_from_file_state(stage))
        return false;
    vyk::ThreadLockGuard guard(gpu_program_watch_lock);
    if (!node->check_frame_update_delay(stage, window_time))
        return false;
    std::string path = node->get_shader_filename(stage);
    if (!node->get_shader_filename_abspath_state(stage))
        path = host.scene_directory() + path;
    // The stage's text changes under the store's lock: the live-update server reads it from
    // its own threads. A node outside the scene's store has no other reader.
    bool read = false;
    auto read_file = [&](SceneNode&) {
        read = node->update_source_code_from_file(path.c_str(), stage);
    };
    SceneData* store = host.scene_data(nullptr);
    if (!store || !store->with_node(SCENE_NODE_TYPE_GPU_PROGRAM, node->getid(), read_file))
        read_file(*node);
    // A missing, empty or half-written file is tried again at the next interval.
    if (!read)
        return false;
    if (!node->get_shader_update_needed_state(stage))
        return false;

    // The stage runs its old text until the new one is in place.
    char log[WATCH_LOG_SIZE] = {};
    const std::string source = node->get_seen_text(stage);
    bool queued = false;
    if (is_gpu_program_shader_valid_v2(0, false, stage, source.c_str(), log, WATCH_LOG_SIZE - 1)) {
        queued = queue_gpu_program_shader(node->getid(), node->get_name(), stage, source.c_str(),
                                          source.size(), path.c_str());
    } else {
        trace_update_failure(*node, stage, log);
        LiveEditReport::failed(path, log[0] ? log : "the shader contains errors.");
    }
    // The new checksum is kept either way: a broken file is compiled again only once it
    // changes once more.
    node->set_shader_update_needed_state(stage, false);
    return queued;
}

// The stage texts and the change test's checksums are live-coding state: the render threads of
// other windows watch the same nodes under the watch lock, and the live-update server reads the
// texts under the lock of the scene's store. Both are held, in the watch's order. A node
// outside the scene's store has no other reader.
void GpuProgramLiveCoding::with_gpu_program_watch_state(SceneNodeGpuProgram* node,
                                                        const std::function<void()>& change)
{
    vyk::ThreadLockGuard guard(gpu_program_watch_lock);
    SceneData* store = host.scene_data(nullptr);
    auto change_listed = [&change](SceneNode&) { change(); };
    if (!store || !store->with_node(SCENE_NODE_TYPE_GPU_PROGRAM, node->getid(), change_listed))
        change();
}

// ---- Test compile ----

bool GpuProgramLiveCoding::is_gpu_program_shader_valid(int window_id, GPU_SHADER_TYPE stage,
                                                       const char* source, char* log,
                                                       uint64_t log_size)
{
    return is_gpu_program_shader_valid_v2(window_id, true, stage, source, log, log_size);
}

bool GpuProgramLiveCoding::is_gpu_program_shader_valid_v2(int window_id, bool make_current,
                                                          GPU_SHADER_TYPE stage, const char* source,
                                                          char* log, uint64_t log_size)
{
    Window3D* window = host.window(window_id);
    if (!window || !window->get_renderer())
        return false;
    // The compiler writes only a log that has text: a failure without one must not show what
    // the buffer held before.
    if (log && log_size > 0)
        log[0] = '\0';

    // A context is current on one thread at a time: the render thread of the window must let
    // go of it first, or both threads would draw with it.
    const bool borrowed = make_current && !(window->get_thread() == vyk::Thread());
    if (borrowed) {
        gpu_program_ctx_borrow_lock.acquire();
        if (!host.drop_window_context(window, true)) {
            gpu_program_ctx_borrow_lock.release();
            return false;
        }
    }
    // The calling thread gets back what it held rather than no context at all: on the window's
    // own render thread that is the frame's context, which the rest of the frame draws with.
    const platform::GLBinding held =
        make_current ? platform::gl_current_binding() : platform::GLBinding();
    if (make_current)
        window->apply_ctx(true);
    const bool compiled = window->get_renderer()->gpu_program_get_shader_compile_status(
        engine_stage(stage), source, log, static_cast<size_t>(log_size));
    if (!compiled)
        trace_compile_errors(stage, log_size > 0 ? log : nullptr);
    if (make_current)
        platform::gl_restore_binding(held);
    if (borrowed) {
        host.drop_window_context(window, false);
        gpu_program_ctx_borrow_lock.release();
    }
    return compiled;
}

// ---- Queue ----

GpuProgramLiveCoding::~GpuProgramLiveCoding() { cleanup_gpu_program_messages_list(); }

bool GpuProgramLiveCoding::update_gpu_program_shader(int program_id, const char* program_name,
                                                     GPU_SHADER_TYPE stage, const char* source,
                                                     uint64_t source_len)
{
    return queue_gpu_program_shader(program_id, program_name, stage, source, source_len, nullptr);
}

bool GpuProgramLiveCoding::queue_gpu_program_shader(int program_id, const char* program_name,
                                                    GPU_SHADER_TYPE stage, const char* source,
                                                    uint64_t source_len, const char* file)
{
    Core3D_Message_GpuProgram* message = new Core3D_Message_GpuProgram;
    message->program_id = program_id;
    message->set_program_name(program_name);
    // Another stage value queues a message that touches no stage, as callers expect.
    const bool known_stage = stage >= 0 && stage < NUM_GPU_SHADER_TYPES;
    if (known_stage && source && !message->set_stage_source(stage, source, source_len)) {
        Utils::tracef_error("GPU program %d - no memory for a %llu-byte shader update.",
                            program_id, static_cast<unsigned long long>(source_len));
        delete message;
        return false;
    }
    if (known_stage && source)
        message->set_stage_file(stage, file);
    vyk::ThreadLockGuard guard(gpu_program_update_lock);
    pending_gpu_program_updates.push_back(message);
    return true;
}

void GpuProgramLiveCoding::render_scene_update_gpu_programs(Window3D* window, Scene3D* /*scene*/)
{
    if (!window || !window->get_renderer())
        return;
    // The renderer's work runs under the lock too: a message is never half applied while
    // another window drains.
    vyk::ThreadLockGuard guard(gpu_program_update_lock);
    SceneData* store = host.scene_data(nullptr);
    std::list<Core3D_Message_GpuProgram*>& queue = pending_gpu_program_updates;
    for (auto it = queue.begin(); it != queue.end();) {
        if (apply_gpu_program_message(window, store, **it)) {
            delete *it;
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
}

bool GpuProgramLiveCoding::cleanup_gpu_program_messages_list()
{
    vyk::ThreadLockGuard guard(gpu_program_update_lock);
    for (Core3D_Message_GpuProgram* message : pending_gpu_program_updates)
        delete message;
    pending_gpu_program_updates.clear();
    return true;
}

}  // namespace qoz
