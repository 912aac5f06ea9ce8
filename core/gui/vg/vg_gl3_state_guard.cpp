/*
 * Reads GL state into members on construction and writes it back on destruction, so a scope can
 * change that state freely in between. The texture and unpack part is handled in both scopes; the
 * drawing part is added only for DRAW. The same context must be current at both ends, since the
 * saved names and values belong to it. Several queries and restores depend on which unit or
 * binding is current, so their order matters.
 */
#include "core/gui/vg/vg_gl3_state_guard.h"

#include "core/gui/vg/vg_gl3_functions.h"

namespace vyk {

namespace {

// Puts back an answer from glIsEnabled, which GL can only take as one of two separate calls.
void set_enabled(GLenum capability, GLboolean enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

// Only a reference to the function table is kept, so the table must outlive the guard.
VgGL3StateGuard::VgGL3StateGuard(const VgGL3Functions& gl, Scope scope) : gl_(gl), scope_(scope)
{
    capture_upload();
    if (scope_ == DRAW)
        capture_draw();
}

// Runs however the scope is left, early returns included, so callers need no clean-up path of
// their own.
VgGL3StateGuard::~VgGL3StateGuard()
{
    // The reverse of the capture: the active unit goes back last, after unit 0's binding.
    if (scope_ == DRAW)
        restore_draw();
    restore_upload();
}

// ---- Textures and unpacking ----

void VgGL3StateGuard::capture_upload()
{
    // Read before the switch below; afterwards the query would report unit 0 whatever the caller
    // had active.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture_);
    gl_.glActiveTexture(GL_TEXTURE0);
    // This query answers for the active unit, so it must follow the switch. Other units' bindings
    // are not saved: code under the guard should bind textures on unit 0 only.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_unit0_);
    // While an unpack buffer is bound, GL takes an upload's data pointer as an offset into that
    // buffer, so this binding matters to uploads as much as the row settings do.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack_buffer_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_alignment_);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpack_row_length_);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &unpack_skip_pixels_);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &unpack_skip_rows_);
}

void VgGL3StateGuard::restore_upload()
{
    gl_.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack_buffer_));
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_alignment_);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpack_row_length_);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, unpack_skip_pixels_);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, unpack_skip_rows_);
    // Code under the guard may have left another unit active, and the binding would then go back
    // to the wrong one.
    gl_.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_unit0_));
    gl_.glActiveTexture(static_cast<GLenum>(active_texture_));
}

// ---- Drawing ----

void VgGL3StateGuard::capture_stencil_face(StencilFace& face, bool back)
{
    // GL keeps separate stencil state for front and back faces, each with its own query names;
    // saving one face alone would lose a two-sided set-up.
    glGetIntegerv(back ? GL_STENCIL_BACK_FUNC : GL_STENCIL_FUNC, &face.func);
    glGetIntegerv(back ? GL_STENCIL_BACK_REF : GL_STENCIL_REF, &face.ref);
    glGetIntegerv(back ? GL_STENCIL_BACK_VALUE_MASK : GL_STENCIL_VALUE_MASK, &face.value_mask);
    glGetIntegerv(back ? GL_STENCIL_BACK_FAIL : GL_STENCIL_FAIL, &face.fail);
    glGetIntegerv(back ? GL_STENCIL_BACK_PASS_DEPTH_FAIL : GL_STENCIL_PASS_DEPTH_FAIL, &face.depth_fail);
    glGetIntegerv(back ? GL_STENCIL_BACK_PASS_DEPTH_PASS : GL_STENCIL_PASS_DEPTH_PASS, &face.depth_pass);
    glGetIntegerv(back ? GL_STENCIL_BACK_WRITEMASK : GL_STENCIL_WRITEMASK, &face.write_mask);
}

void VgGL3StateGuard::restore_stencil_face(const StencilFace& face, GLenum side)
{
    gl_.glStencilFuncSeparate(side, static_cast<GLenum>(face.func), face.ref,
                              static_cast<GLuint>(face.value_mask));
    gl_.glStencilOpSeparate(side, static_cast<GLenum>(face.fail), static_cast<GLenum>(face.depth_fail),
                            static_cast<GLenum>(face.depth_pass));
    gl_.glStencilMaskSeparate(side, static_cast<GLuint>(face.write_mask));
}

void VgGL3StateGuard::capture_draw()
{
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    blend_ = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb_);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb_);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_alpha_);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_alpha_);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blend_equation_rgb_);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blend_equation_alpha_);
    depth_test_ = glIsEnabled(GL_DEPTH_TEST);
    scissor_test_ = glIsEnabled(GL_SCISSOR_TEST);
    stencil_test_ = glIsEnabled(GL_STENCIL_TEST);
    cull_face_ = glIsEnabled(GL_CULL_FACE);
    capture_stencil_face(stencil_front_, false);
    capture_stencil_face(stencil_back_, true);
    glGetBooleanv(GL_COLOR_WRITEMASK, colour_mask_);
    // Writes two values, the front mode and then the back mode, hence the array.
    glGetIntegerv(GL_POLYGON_MODE, polygon_mode_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array_);
    // The array-buffer binding is not part of the vertex-array object, so restoring that object
    // would not bring it back.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer_);
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &uniform_buffer_);
    // Index 0 is VgGL3Program::UNIFORM_BINDING; the two must change together.
    gl_.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &uniform_buffer0_);
    // Start and size read as 0 when the whole buffer, or none, is bound. The restore uses this: a
    // range of 176 bytes at offset 256 goes back through glBindBufferRange, which rejects a size
    // of 0, while 0 and 0 go back through glBindBufferBase.
    gl_.glGetInteger64i_v(GL_UNIFORM_BUFFER_START, 0, &uniform_buffer0_start_);
    gl_.glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, 0, &uniform_buffer0_size_);
}

void VgGL3StateGuard::restore_draw()
{
    gl_.glUseProgram(static_cast<GLuint>(program_));
    set_enabled(GL_BLEND, blend_);
    gl_.glBlendFuncSeparate(static_cast<GLenum>(blend_src_rgb_), static_cast<GLenum>(blend_dst_rgb_),
                            static_cast<GLenum>(blend_src_alpha_), static_cast<GLenum>(blend_dst_alpha_));
    gl_.glBlendEquationSeparate(static_cast<GLenum>(blend_equation_rgb_),
                                static_cast<GLenum>(blend_equation_alpha_));
    set_enabled(GL_DEPTH_TEST, depth_test_);
    set_enabled(GL_SCISSOR_TEST, scissor_test_);
    set_enabled(GL_STENCIL_TEST, stencil_test_);
    set_enabled(GL_CULL_FACE, cull_face_);
    restore_stencil_face(stencil_front_, GL_FRONT);
    restore_stencil_face(stencil_back_, GL_BACK);
    glColorMask(colour_mask_[0], colour_mask_[1], colour_mask_[2], colour_mask_[3]);
    // A core context knows only one mode for both sides.
    if (polygon_mode_[0] == polygon_mode_[1]) {
        glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygon_mode_[0]));
    } else {
        // Reached when the sides differ, for example GL_LINE in front and GL_FILL behind.
        glPolygonMode(GL_FRONT, static_cast<GLenum>(polygon_mode_[0]));
        glPolygonMode(GL_BACK, static_cast<GLenum>(polygon_mode_[1]));
    }
    // The vertex-array object brings its attribute set-up and element-buffer binding back with it,
    // so neither is saved on its own.
    gl_.glBindVertexArray(static_cast<GLuint>(vertex_array_));
    gl_.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer_));
    // Binding an indexed point also moves the general binding: the general one goes back last.
    if (uniform_buffer0_size_ > 0)
        gl_.glBindBufferRange(GL_UNIFORM_BUFFER, 0, static_cast<GLuint>(uniform_buffer0_),
                                 static_cast<GLintptr>(uniform_buffer0_start_),
                                 static_cast<GLsizeiptr>(uniform_buffer0_size_));
    else
        gl_.glBindBufferBase(GL_UNIFORM_BUFFER, 0, static_cast<GLuint>(uniform_buffer0_));
    gl_.glBindBuffer(GL_UNIFORM_BUFFER, static_cast<GLuint>(uniform_buffer_));
}

}  // namespace vyk
