// Framebuffer blits on GL framebuffer names: binding, colour copies, rectangle blits of colour
// and depth, multisample resolves, and the Radeon workaround that drops depth blits.
#include <cstring>

#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// Both conditions must hold: a Radeon alone keeps its depth blits until enable_all_gpu_bugfixes
// turns the workarounds on.
bool depth_workaround_in_force(const RendererOpenGLState& state)
{
    return state.is_radeon && state.gpu_bugfixes_enabled;
}

}  // namespace

void RendererOpenGL::fbo_bind(unsigned int fbo)
{
    // GL_FRAMEBUFFER sets the read and the draw binding together. Without the entry point the call
    // does nothing, and the caller is not told.
    if (gl_->func.glBindFramebuffer)
        gl_->func.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

unsigned int RendererOpenGL::fbo_get_current_bound()
{
    // GL_FRAMEBUFFER_BINDING answers the draw binding. Starting from 0 means a failed query reads
    // as the default framebuffer, not as a random name.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return static_cast<unsigned int>(bound);
}

// ---- Blits ----

bool RendererOpenGL::fbo_blit_v2(unsigned int src_fbo, int src_x0, int src_y0, int src_x1,
                                 int src_y1, unsigned int dst_fbo, int dst_x0, int dst_y0,
                                 int dst_x1, int dst_y1, bool color, bool depth,
                                 size_t src_color_index, size_t dst_color_index)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glBlitFramebuffer || !gl.glBindFramebuffer || src_fbo == dst_fbo)
        return false;
    // The order matters: glReadBuffer and glDrawBuffer act on the framebuffer bound at that
    // moment, so each follows its own bind. The choice is stored in the framebuffer object and
    // outlasts this blit.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, src_fbo);
    glReadBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + src_color_index));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst_fbo);
    glDrawBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + dst_color_index));

    // Kept as scripts know it: only the end corners decide, so a rectangle moved and scaled to
    // the same end corner is copied without filtering.
    GLenum filter = src_x1 == dst_x1 && src_y1 == dst_y1 ? GL_NEAREST : GL_LINEAR;
    GLbitfield mask = color ? GL_COLOR_BUFFER_BIT : 0;
    // Under the workaround the depth request is dropped and the result is still true. With colour
    // off as well, the mask is 0 and the GL copies nothing.
    if (depth && !depth_workaround_in_force(*gl_)) {
        mask |= GL_DEPTH_BUFFER_BIT;
        // The GL filters depth only by nearest samples.
        filter = GL_NEAREST;
    }
    // A colour blit from (0,0)-(800,600) to (0,0)-(400,300) has different end corners and is
    // filtered linearly; adding depth makes the same blit nearest for colour too.
    gl.glBlitFramebuffer(src_x0, src_y0, src_x1, src_y1, dst_x0, dst_y0, dst_x1, dst_y1, mask, filter);
    // Framebuffer 0 is left bound, not the one bound before, so a caller that goes on drawing into
    // its own target must bind it again.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool RendererOpenGL::fbo_blit(unsigned int src_fbo, int src_x0, int src_y0, int src_x1, int src_y1,
                              unsigned int dst_fbo, int dst_x0, int dst_y0, int dst_x1, int dst_y1,
                              bool color, bool depth)
{
    return fbo_blit_v2(src_fbo, src_x0, src_y0, src_x1, src_y1, dst_fbo, dst_x0, dst_y0, dst_x1,
                       dst_y1, color, depth, 0, 0);
}

// ---- Multisample resolve ----

bool RendererOpenGL::fbo_resolve_multisampling_v3(unsigned int src_fbo, int src_width,
                                                  int src_height, unsigned int dst_fbo,
                                                  int dst_width, int dst_height, bool color,
                                                  bool depth, size_t src_color_index,
                                                  size_t dst_color_index)
{
    // Blitting from a multisampled framebuffer is what resolves it. The GL demands equal source
    // and destination sizes for that and raises an error otherwise, which the returned true does
    // not show.
    return fbo_blit_v2(src_fbo, 0, 0, src_width, src_height, dst_fbo, 0, 0, dst_width, dst_height,
                       color, depth, src_color_index, dst_color_index);
}

bool RendererOpenGL::fbo_resolve_multisampling_v2(unsigned int src_fbo, int src_width,
                                                  int src_height, unsigned int dst_fbo,
                                                  int dst_width, int dst_height, bool color,
                                                  bool depth)
{
    return fbo_blit(src_fbo, 0, 0, src_width, src_height, dst_fbo, 0, 0, dst_width, dst_height,
                    color, depth);
}

bool RendererOpenGL::fbo_resolve_multisampling(unsigned int src_fbo, int src_width, int src_height,
                                               unsigned int dst_fbo, int dst_width, int dst_height)
{
    // Colour and depth of attachment 0 are resolved, depth only while the workaround is off.
    return fbo_resolve_multisampling_v3(src_fbo, src_width, src_height, dst_fbo, dst_width,
                                        dst_height, true, !depth_workaround_in_force(*gl_), 0, 0);
}

// ---- Colour copies ----

bool RendererOpenGL::fbo_copy_color_buffer(unsigned int src_fbo, unsigned int dst_fbo, int width,
                                           int height, size_t)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glBlitFramebuffer || !gl.glBindFramebuffer || src_fbo == dst_fbo)
        return false;
    // No read or draw buffer is chosen here: the copy uses the ones each framebuffer already has
    // selected, for instance by an earlier fbo_blit_v2.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, src_fbo);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst_fbo);
    // Both rectangles are the same, so linear filtering samples at pixel centres and changes no
    // colour.
    gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool RendererOpenGL::fbo_copy_color_buffer_to_bound_fbo(unsigned int src_fbo, int width, int height,
                                                        size_t color_index)
{
    // The destination is queried before the copy rebinds anything. On success framebuffer 0 is
    // bound afterwards; if the source itself is the one bound, the copy answers false.
    return fbo_copy_color_buffer(src_fbo, fbo_get_current_bound(), width, height, color_index);
}

// ---- Driver workarounds ----

bool RendererOpenGL::enable_all_gpu_bugfixes(const char* gpu_name, bool enable)
{
    // The search is case-sensitive: "amd radeon" matches, "AMD Radeon" does not. For other names
    // the switch keeps its value.
    if (!gpu_name || !strstr(gpu_name, "radeon"))
        return false;
    gl_->gpu_bugfixes_enabled = enable;
    return true;
}

}  // namespace vyk
