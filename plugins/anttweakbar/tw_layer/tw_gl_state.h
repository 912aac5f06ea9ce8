// The GL state the bars' drawing changes, saved at construction and put back at destruction, so
// that the engine's renderer finds its context as it left it.
#pragma once

#include <GL/glew.h>

class TwGlState {
public:
    // `core`: the context is a core profile (a vertex array object is bound, the compatibility
    // context's attribute arrays 0-2 are not touched); otherwise those arrays are saved.
    explicit TwGlState(bool core);
    ~TwGlState();
    TwGlState(const TwGlState&) = delete;
    TwGlState& operator=(const TwGlState&) = delete;

    static constexpr int SAVED_ATTRIBUTES = 3;

private:
    struct Attribute {
        GLint enabled, buffer, size, type, normalized, stride;
        void* pointer;
    };

    bool core_;
    GLint program_, active_texture_, texture_, array_buffer_, element_buffer_, vertex_array_;
    GLint viewport_[4], scissor_box_[4];
    GLint blend_src_rgb_, blend_dst_rgb_, blend_src_alpha_, blend_dst_alpha_;
    GLint blend_equation_rgb_, blend_equation_alpha_;
    GLint polygon_mode_[2];
    GLboolean blend_, cull_face_, depth_test_, stencil_test_, scissor_test_;
    Attribute attributes_[SAVED_ATTRIBUTES];
};
