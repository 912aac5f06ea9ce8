// The GL state that the vector-graphics GL 3 back end changes, read when the guard is made and
// put back when it goes, so that whoever drew before (the OpenGL renderer and its state cache
// above all) finds the GL as it left it.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace vyk {

struct VgGL3Functions;

class VgGL3StateGuard {
public:
    enum Scope {
        // Texture uploads: unit 0's binding, the active unit and the unpack settings.
        UPLOAD,
        // Drawing: everything UPLOAD covers, plus program, blending, depth, scissor, stencil,
        // culling, colour mask, polygon mode, vertex-array object and buffer bindings.
        DRAW,
    };

    // Leaves texture unit 0 active.
    VgGL3StateGuard(const VgGL3Functions& gl, Scope scope);
    ~VgGL3StateGuard();

    VgGL3StateGuard(const VgGL3StateGuard&) = delete;
    VgGL3StateGuard& operator=(const VgGL3StateGuard&) = delete;

private:
    struct StencilFace {
        GLint func, ref, value_mask, fail, depth_fail, depth_pass, write_mask;
    };

    void capture_upload();
    void capture_draw();
    void restore_upload();
    void restore_draw();
    void capture_stencil_face(StencilFace& face, bool back);
    void restore_stencil_face(const StencilFace& face, GLenum side);

    const VgGL3Functions& gl_;
    const Scope scope_;

    GLint active_texture_ = GL_TEXTURE0;
    GLint texture_unit0_ = 0;
    GLint unpack_buffer_ = 0;
    GLint unpack_alignment_ = 4;
    GLint unpack_row_length_ = 0;
    GLint unpack_skip_pixels_ = 0;
    GLint unpack_skip_rows_ = 0;

    GLint program_ = 0;
    GLboolean blend_ = GL_FALSE;
    GLint blend_src_rgb_ = GL_ONE, blend_dst_rgb_ = GL_ZERO;
    GLint blend_src_alpha_ = GL_ONE, blend_dst_alpha_ = GL_ZERO;
    GLint blend_equation_rgb_ = 0, blend_equation_alpha_ = 0;
    GLboolean depth_test_ = GL_FALSE;
    GLboolean scissor_test_ = GL_FALSE;
    GLboolean stencil_test_ = GL_FALSE;
    GLboolean cull_face_ = GL_FALSE;
    StencilFace stencil_front_ = {};
    StencilFace stencil_back_ = {};
    GLboolean colour_mask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint polygon_mode_[2] = {GL_FILL, GL_FILL};
    GLint vertex_array_ = 0;
    GLint array_buffer_ = 0;
    GLint uniform_buffer_ = 0;
    // Binding point 0 of the uniform buffers, where the back end binds its per-call data.
    GLint uniform_buffer0_ = 0;
    GLint64 uniform_buffer0_start_ = 0;
    GLint64 uniform_buffer0_size_ = 0;
};

}  // namespace vyk
