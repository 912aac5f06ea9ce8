/*
 * Adds memory to the recording base, so that engine code reads back what it wrote earlier. Each
 * override first calls the base, which logs the call, runs its hook and works out an answer.
 * Setters then store their argument here, some of them only if that answer is true, while getters
 * drop the answer and return the stored state. So a test steers the getters through the setters,
 * not through set_answer.
 */
#include "tests/support/recording_renderer.h"

#include "core/foundation/vyk_api3d.h"

namespace vyk {

RecordingRenderer::RecordingRenderer() { set_api_type(VYK_API3D_OPENGL); }
RecordingRenderer::~RecordingRenderer() = default;

// ---- Matrices ----

void RecordingRenderer::set_projection_matrix(const mat4& matrix, bool fixed_function)
{
    RecordingRendererBase::set_projection_matrix(matrix, fixed_function);
    projection_ = matrix;
}

mat4& RecordingRenderer::get_projection_matrix()
{
    // The base ignores set answers for a reference result, so this call only logs and runs the
    // hook. A hook that calls set_projection_matrix changes what is returned below.
    RecordingRendererBase::get_projection_matrix();
    return projection_;
}

void RecordingRenderer::set_view_matrix(const mat4& matrix, bool fixed_function)
{
    RecordingRendererBase::set_view_matrix(matrix, fixed_function);
    view_ = matrix;
}

mat4& RecordingRenderer::get_view_matrix()
{
    RecordingRendererBase::get_view_matrix();
    return view_;
}

// ---- Viewport ----

void RecordingRenderer::keep_viewport(int x, int y, int width, int height)
{
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
}

bool RecordingRenderer::set_viewport(RendererGpu* gpu, int x, int y, int width, int height)
{
    bool done = RecordingRendererBase::set_viewport(gpu, x, y, width, height);
    // After set_answer("set_viewport", false) the call is still logged, but the earlier viewport
    // stays and get_viewport goes on reporting it.
    if (done)
        keep_viewport(x, y, width, height);
    return done;
}

bool RecordingRenderer::set_viewport_scissor(RendererGpu* gpu, int x, int y, int width, int height)
{
    bool done = RecordingRendererBase::set_viewport_scissor(gpu, x, y, width, height);
    if (done)
        keep_viewport(x, y, width, height);
    return done;
}

bool RecordingRenderer::get_viewport(RendererGpu* gpu, int* x, int* y, int* width, int* height)
{
    RecordingRendererBase::get_viewport(gpu, x, y, width, height);
    int* outputs[] = {x, y, width, height};
    // Runs after the base, so values a hook wrote through these pointers are replaced.
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = viewport_[i];
    return true;
}

int* RecordingRenderer::get_viewport_ptr(RendererGpu* gpu)
{
    RecordingRendererBase::get_viewport_ptr(gpu);
    return viewport_;
}

// ---- Active program ----

bool RecordingRenderer::gpu_program_activate(GpuProgramData* program)
{
    bool done = RecordingRendererBase::gpu_program_activate(program);
    if (done)
        active_program_ = program;
    return done;
}

bool RecordingRenderer::gpu_program_bind(GpuProgramData* program)
{
    bool done = RecordingRendererBase::gpu_program_bind(program);
    if (done)
        active_program_ = program;
    return done;
}

bool RecordingRenderer::gpu_program_deactivate(GpuProgramData* program)
{
    bool done = RecordingRendererBase::gpu_program_deactivate(program);
    // Cleared whatever the answer and whichever program was passed: activating A and then
    // deactivating B leaves none active.
    active_program_ = nullptr;
    return done;
}

bool RecordingRenderer::gpu_program_unbind(GpuProgramData* program)
{
    bool done = RecordingRendererBase::gpu_program_unbind(program);
    active_program_ = nullptr;
    return done;
}

GpuProgramData* RecordingRenderer::gpu_program_get_active_program()
{
    RecordingRendererBase::gpu_program_get_active_program();
    return active_program_;
}

}  // namespace vyk
