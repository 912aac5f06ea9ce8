// The renderer that CPU tests give to engine classes: it records every call (see
// RecordingRendererBase) and keeps what engine classes read back from a renderer: the
// projection and view matrices, the viewport and the active GPU program. Its API type is
// OpenGL's until a test sets another.
#pragma once

#include "core/base/mat4.h"
#include "tests/support/recording_renderer_base.h"

namespace vyk {

class RecordingRenderer : public RecordingRendererBase {
public:
    RecordingRenderer();
    ~RecordingRenderer() override;

    void set_projection_matrix(const mat4& matrix, bool fixed_function) override;
    mat4& get_projection_matrix() override;
    void set_view_matrix(const mat4& matrix, bool fixed_function) override;
    mat4& get_view_matrix() override;

    // The viewport is kept when the call answers true.
    bool set_viewport(RendererGpu* gpu, int x, int y, int width, int height) override;
    bool set_viewport_scissor(RendererGpu* gpu, int x, int y, int width, int height) override;
    // Writes the outputs that are not null and answers true.
    bool get_viewport(RendererGpu* gpu, int* x, int* y, int* width, int* height) override;
    // x, y, width, height.
    int* get_viewport_ptr(RendererGpu* gpu) override;

    // A program becomes the active one when the call answers true; null deactivates.
    bool gpu_program_activate(GpuProgramData* program) override;
    bool gpu_program_bind(GpuProgramData* program) override;
    bool gpu_program_deactivate(GpuProgramData* program) override;
    bool gpu_program_unbind(GpuProgramData* program) override;
    GpuProgramData* gpu_program_get_active_program() override;

private:
    mat4 projection_;
    mat4 view_;
    int viewport_[4] = {};
    GpuProgramData* active_program_ = nullptr;

    void keep_viewport(int x, int y, int width, int height);
};

}  // namespace vyk
