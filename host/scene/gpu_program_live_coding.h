// Live coding of GPU programs: watched shader files and queued shader updates, applied by each
// render thread to its own programs, and the test compile of one stage.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "core/base/thread_lock.h"
#include "host/scene/gpu_shader_type.h"

namespace qoz {

class Core3D_Message_GpuProgram;
class Scene3D;
class SceneHost;
class SceneNodeGpuProgram;
class Window3D;

class GpuProgramLiveCoding {
public:
    explicit GpuProgramLiveCoding(SceneHost& host) : host(host) {}
    // Frees what is still queued.
    ~GpuProgramLiveCoding();
    GpuProgramLiveCoding(const GpuProgramLiveCoding&) = delete;
    GpuProgramLiveCoding& operator=(const GpuProgramLiveCoding&) = delete;

    // ---- Watched files ----
    // Every render thread, once a frame with its own window time: each watched stage of the
    // scene's GPU programs is read again once its update delay has passed, and a changed
    // source that compiles is queued; one that does not is reported, and the stage runs on
    // with its old text. False without a scene.
    bool update_all_gpu_programs_from_file(float window_time);
    // True only when the stage is watched, its delay has passed, its file changed, and the
    // new source compiled and was queued.
    bool update_gpu_program_from_file(SceneNodeGpuProgram* node, GPU_SHADER_TYPE stage,
                                      float window_time);
    // Runs the change of a program node's stage texts, checksums and watch flag with the locks
    // that guard them for other threads.
    void with_gpu_program_watch_state(SceneNodeGpuProgram* node,
                                      const std::function<void()>& change);

    // ---- Test compile ----
    bool is_gpu_program_shader_valid(int window_id, GPU_SHADER_TYPE stage, const char* source,
                                     char* log, uint64_t log_size);
    // Test-compiles one stage with the window's renderer (0: the current window) and writes
    // the compiler's log into the buffer. With make_current, the window's context is current
    // on the calling thread for the compile and the thread's own binding comes back
    // afterwards; a window rendered by another thread hands its context over through the
    // handshake and takes it back, and when it does not hand it over in time the answer is
    // false.
    bool is_gpu_program_shader_valid_v2(int window_id, bool make_current, GPU_SHADER_TYPE stage,
                                        const char* source, char* log, uint64_t log_size);

    // ---- Queue ----
    // Any thread: queues a copy of the name (null: unchanged) and of the stage's source for
    // the render thread of the program's window. False only when the copy cannot be made.
    bool update_gpu_program_shader(int program_id, const char* program_name,
                                   GPU_SHADER_TYPE stage, const char* source,
                                   uint64_t source_len);
    // On the window's render thread: applies the queued updates of the window's layer, drops
    // those for ids that are no GPU program of the window's scene data and leaves the others
    // queued, in their order. A stage that compiles and links with the program's others takes
    // its place and the node's text of the stage becomes its; one that does not is reported
    // and dropped. The scene is not read.
    void render_scene_update_gpu_programs(Window3D* window, Scene3D* scene);
    // Drops every queued update; true.
    bool cleanup_gpu_program_messages_list();

private:
    // The queue's one road; `file` names the watched file the source was read from (null for a
    // text from outside), so that its failure names it.
    bool queue_gpu_program_shader(int program_id, const char* program_name,
                                  GPU_SHADER_TYPE stage, const char* source, uint64_t source_len,
                                  const char* file);

    SceneHost& host;
    // The watched-file state of the GPU-program nodes: the render threads of every window
    // check the same nodes.
    vyk::ThreadLock gpu_program_watch_lock;
    // One thread at a time borrows a window's context for a test compile: the handshake has
    // one request flag per window, and a second borrower would take back a context the first
    // is still using.
    vyk::ThreadLock gpu_program_ctx_borrow_lock;
    // Guards the queue; held while a window drains it.
    vyk::ThreadLock gpu_program_update_lock;
    std::list<Core3D_Message_GpuProgram*> pending_gpu_program_updates;
};

}  // namespace qoz
