// The renderer's projection and view matrices, the viewport and the scissor, and the GL states
// of two-pass shadow maps: a depth-only pass from the light, then a pass from the camera that
// compares each fragment with the light's depth texture.
#include "core/base/mat4.h"
#include "core/foundation/gpu_render_target.h"
#include "core/gpu/gpu_program_data.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// Clip coordinates -1..1 to texture coordinates 0..1 on all three axes.
const mat4 SHADOW_BIAS(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f,
                       0.5f, 0.5f, 1.0f);

const char* const TEXTURE_MATRIX_UNIFORM = "qoz3d_TextureMatrix";

void load_fixed_function_matrix(GLenum mode, const mat4& matrix)
{
    glMatrixMode(mode);
    glLoadMatrixf(matrix.ptr());
}

void apply_cull_mode(int cull_mode)
{
    switch (cull_mode) {
    case 0:
        glDisable(GL_CULL_FACE);
        break;
    case 1:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case 2:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    default:
        break;
    }
}

// Colour writes off, depth writes on with the less-than test, a cleared depth buffer; the
// culling is the caller's.
void enable_zpass_states()
{
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void disable_zpass_states()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace

// ---- Matrices ----

// The matrix is kept for the programs whatever the context; only its copy in the GL's own
// stack needs the fixed-function pipeline.
void RendererOpenGL::set_projection_matrix(const mat4& matrix, bool fixed_function)
{
    gl_->ctx.projection_matrix = matrix;
    if (fixed_function && fixed_function_offered("set_projection_matrix"))
        load_fixed_function_matrix(GL_PROJECTION, matrix);
}

mat4& RendererOpenGL::get_projection_matrix() { return gl_->ctx.projection_matrix; }

void RendererOpenGL::set_view_matrix(const mat4& matrix, bool fixed_function)
{
    gl_->ctx.view_matrix = matrix;
    if (fixed_function && fixed_function_offered("set_view_matrix"))
        load_fixed_function_matrix(GL_MODELVIEW, matrix);
}

mat4& RendererOpenGL::get_view_matrix() { return gl_->ctx.view_matrix; }

// ---- Viewport and scissor ----

bool RendererOpenGL::set_viewport(RendererGpu* /*gpu*/, int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
    return true;
}

bool RendererOpenGL::get_viewport(RendererGpu* /*gpu*/, int* x, int* y, int* width, int* height)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int* const outputs[4] = {x, y, width, height};
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = viewport[i];
    return true;
}

int* RendererOpenGL::get_viewport_ptr(RendererGpu* /*gpu*/)
{
    glGetIntegerv(GL_VIEWPORT, gl_->viewport);
    return gl_->viewport;
}

bool RendererOpenGL::set_scissor(RendererGpu* /*gpu*/, int x, int y, int width, int height)
{
    glScissor(x, y, width, height);
    return true;
}

void RendererOpenGL::set_scissor_state(bool on)
{
    gl_->ctx.scissor_test = on;
    if (on)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

bool RendererOpenGL::set_viewport_scissor(RendererGpu* /*gpu*/, int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
    return true;
}

// ---- Shadow maps ----

namespace {

// The depth texture's sampling result (luminance, red...) is a fixed-function setting: a
// core-profile context has no such parameter, and GL 2 knows no red mode. Setting it there
// would only leave an error for the next error report.
void set_depth_texture_mode(GLenum mode, int gl_major)
{
    if (gl_current_context_is_core() || (mode == GL_RED && gl_major < 3))
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, static_cast<GLint>(mode));
}

// Comparison settings of the 2D texture bound on the active unit.
void set_depth_comparison(bool on, GLenum depth_texture_mode, int gl_major)
{
    if (!on) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        return;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    set_depth_texture_mode(depth_texture_mode, gl_major);
}

// Switches the comparison of the target's depth texture from `unit`, which stays active with
// its own binding as it was.
void compare_depth_texture_on_unit(const VYK_Renderer_OpenGL_Func& gl, const GpuRenderTarget& target,
                                   unsigned int unit, bool on, int gl_major)
{
    if (gl.glActiveTexture)
        gl.glActiveTexture(GL_TEXTURE0 + unit);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    const GLuint depth = target.gl_get_depth_texture();
    const bool switch_binding = static_cast<GLuint>(previous) != depth;
    if (switch_binding)
        glBindTexture(GL_TEXTURE_2D, depth);
    set_depth_comparison(on, GL_RED, gl_major);
    if (switch_binding)
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

}  // namespace

void RendererOpenGL::shadow_mapping_enable_zpass_states()
{
    enable_zpass_states();
    apply_cull_mode(1);
}

void RendererOpenGL::shadow_mapping_disable_zpass_states()
{
    disable_zpass_states();
    apply_cull_mode(0);
}

void RendererOpenGL::shadow_mapping_enable_zpass_states_v2(int cull_mode)
{
    enable_zpass_states();
    apply_cull_mode(cull_mode);
}

void RendererOpenGL::shadow_mapping_disable_zpass_states_v2(int cull_mode)
{
    disable_zpass_states();
    apply_cull_mode(cull_mode);
}

void RendererOpenGL::shadow_mapping_prepare_light_pass(GpuRenderTarget* target, unsigned int unit,
                                                       const mat4& light_projection,
                                                       const mat4& light_view, GpuProgramData* program)
{
    // Only fragments at the depth an earlier pass of the same geometry wrote are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
    if (!target)
        return;

    mat4 camera_to_world = gl_->ctx.view_matrix;
    camera_to_world.inverse();
    const mat4 texture_matrix = SHADOW_BIAS * light_projection * light_view * camera_to_world;
    if (program)
        program->set_uniform_4x4f(TEXTURE_MATRIX_UNIFORM, texture_matrix.ptr());

    if (gl_->func.glActiveTexture)
        gl_->func.glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, target->gl_get_depth_texture());
    set_depth_comparison(true, GL_LUMINANCE, gl_->gl_major);
}

void RendererOpenGL::shadow_mapping_finish_light_pass(GpuRenderTarget* target, unsigned int unit)
{
    if (target) {
        if (gl_->func.glActiveTexture)
            gl_->func.glActiveTexture(GL_TEXTURE0 + unit);
        set_depth_comparison(false, GL_NONE, gl_->gl_major);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void RendererOpenGL::shadow_map_bind(GpuRenderTarget* target, unsigned int unit)
{
    if (target)
        compare_depth_texture_on_unit(gl_->func, *target, unit, true, gl_->gl_major);
}

void RendererOpenGL::shadow_map_unbind(GpuRenderTarget* target, unsigned int unit)
{
    if (target)
        compare_depth_texture_on_unit(gl_->func, *target, unit, false, gl_->gl_major);
}

}  // namespace vyk
