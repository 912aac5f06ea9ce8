// The process-wide registry of GPU programs: creates them, fills them from a one-file text,
// stage sources, stage files or an effect text, and keeps them by reference.
#pragma once

#include "core/foundation/resource_mgr.h"

namespace vyk {

class GpuProgram;

// The create operations always answer a registered program (null only when memory runs out):
// the caller asks is_valid(). The init operations name the program, load it, store the result
// as its valid state, register it (once) and answer the result; null programs give false.
// Loading must run on the thread whose graphics context is current.
class GpuProgramMgr : public ResourceMgr {
public:
    static GpuProgramMgr* get();
    ~GpuProgramMgr() override;

    bool start(Renderer* renderer) override;
    // Releases every program that belongs to the renderer (all of them for a null one).
    bool stop(Renderer* renderer) override;

    // A null name keeps the default "GPU_program_<id>".
    GpuProgram* create_gpu_program(const char* name);
    // A program already registered is left as it is.
    bool add_gpu_program(GpuProgram* program);

    GpuProgram* create_gpu_program_from_file(Renderer* renderer, const char* path,
                                             const char* name);
    GpuProgram* create_gpu_program_from_memory(Renderer* renderer, const char* text,
                                               unsigned long length, const char* name);
    GpuProgram* create_gpu_program_from_shaders(Renderer* renderer, const char* vertex,
                                                const char* pixel, const char* geometry,
                                                const char* tess_control, const char* tess_eval,
                                                const char* compute, const char* name);
    GpuProgram* create_gpu_program_from_effect(Renderer* renderer, const char* text,
                                               const char* name);

    bool init_gpu_program_from_file(Renderer* renderer, GpuProgram* program, const char* path,
                                    const char* name);
    bool init_gpu_program_from_memory(Renderer* renderer, GpuProgram* program, const char* text,
                                      unsigned long length, const char* name);
    // Null and empty sources are absent stages. Every given stage is tried, even after a
    // failure, and each failure with a compile log is logged as an error.
    bool init_gpu_program_from_shaders(Renderer* renderer, GpuProgram* program,
                                       const char* vertex, const char* pixel,
                                       const char* geometry, const char* tess_control,
                                       const char* tess_eval, const char* compute,
                                       const char* name);
    bool init_gpu_program_from_effect(Renderer* renderer, GpuProgram* program, const char* text,
                                      const char* name);
    // The name comes first here. A path that cannot be read is an absent stage.
    bool init_gpu_program_from_shader_files(Renderer* renderer, GpuProgram* program,
                                            const char* name, const char* vertex_path,
                                            const char* pixel_path, const char* geometry_path,
                                            const char* tess_control_path,
                                            const char* tess_eval_path,
                                            const char* compute_path);

private:
    GpuProgramMgr();
    // Valid state, registration and the answer, shared by every init operation.
    bool finish_init(GpuProgram* program, bool loaded);
};

}  // namespace vyk
