/*
 * Reads GL state into members when constructed and writes it back when destroyed, so a scope
 * around some drawing is enough to undo it. The `core` flag picks how vertex input is kept:
 * through the vertex array binding, or attribute by attribute. The same flag steers both ends.
 * Construction also leaves texture unit 0 active, which the code inside the scope relies on and
 * must not change, because the destructor restores the 2D texture before the active unit.
 */
#include "plugins/anttweakbar/tw_layer/tw_gl_state.h"

namespace tw_gl_state {

void set_capability(GLenum capability, GLboolean enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace tw_gl_state

TwGlState::TwGlState(bool core) : core_(core)
{
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    // Read before the switch to unit 0, or the caller's unit would be lost.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture_);
    // The bars draw on unit 0: its binding is the one to keep.
    glActiveTexture(GL_TEXTURE0);
    // This query answers for the active unit, which is now unit 0.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer_);
    vertex_array_ = 0;
    if (core_)
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array_);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_buffer_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetIntegerv(GL_SCISSOR_BOX, scissor_box_);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb_);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb_);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_alpha_);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_alpha_);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blend_equation_rgb_);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blend_equation_alpha_);
    glGetIntegerv(GL_POLYGON_MODE, polygon_mode_);
    blend_ = glIsEnabled(GL_BLEND);
    cull_face_ = glIsEnabled(GL_CULL_FACE);
    depth_test_ = glIsEnabled(GL_DEPTH_TEST);
    stencil_test_ = glIsEnabled(GL_STENCIL_TEST);
    scissor_test_ = glIsEnabled(GL_SCISSOR_TEST);
    // Skipped on a core context, where the caller's attribute setup lives in its own vertex array
    // object and comes back when that is bound again.
    for (int i = 0; i < SAVED_ATTRIBUTES && !core_; ++i) {
        Attribute& a = attributes_[i];
        const GLuint index = static_cast<GLuint>(i);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
        // Each attribute remembers its own buffer, which may differ from the current
        // GL_ARRAY_BUFFER binding.
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
    }
}

TwGlState::~TwGlState()
{
    using tw_gl_state::set_capability;
    for (int i = 0; i < SAVED_ATTRIBUTES && !core_; ++i) {
        const Attribute& a = attributes_[i];
        const GLuint index = static_cast<GLuint>(i);
        // glVertexAttribPointer takes the buffer bound at the time of the call, so the attribute's
        // own buffer has to be bound first.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(a.buffer));
        glVertexAttribPointer(index, a.size, static_cast<GLenum>(a.type),
                              a.normalized ? GL_TRUE : GL_FALSE, a.stride, a.pointer);
        if (a.enabled)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
    }
    glUseProgram(static_cast<GLuint>(program_));
    // Still on unit 0, whose binding was saved; the caller's unit becomes active only afterwards.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glActiveTexture(static_cast<GLenum>(active_texture_));
    if (core_)
        glBindVertexArray(static_cast<GLuint>(vertex_array_));
    // After the vertex array: the element buffer binding belongs to it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(element_buffer_));
    // Comes after the attribute loop, which rebinds this target for each array.
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer_));
    glBlendEquationSeparate(static_cast<GLenum>(blend_equation_rgb_),
                            static_cast<GLenum>(blend_equation_alpha_));
    glBlendFuncSeparate(static_cast<GLenum>(blend_src_rgb_), static_cast<GLenum>(blend_dst_rgb_),
                        static_cast<GLenum>(blend_src_alpha_),
                        static_cast<GLenum>(blend_dst_alpha_));
    set_capability(GL_BLEND, blend_);
    set_capability(GL_CULL_FACE, cull_face_);
    set_capability(GL_DEPTH_TEST, depth_test_);
    set_capability(GL_STENCIL_TEST, stencil_test_);
    set_capability(GL_SCISSOR_TEST, scissor_test_);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygon_mode_[0]));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glScissor(scissor_box_[0], scissor_box_[1], scissor_box_[2], scissor_box_[3]);
}
