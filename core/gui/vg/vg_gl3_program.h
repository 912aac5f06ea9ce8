// The one GLSL 1.50 program of the vector-graphics GL 3 back end: window pixels to clip space by
// the frame's size, then a paint ramp times coverage (the edge ramp of fills and strokes, or an
// 8-bit texture for text) times the soft scissor, premultiplied. Per-call data comes from a
// uniform block of VgGL3Program::UNIFORM_VEC4S vectors (VgGL3Uniforms writes them).
#pragma once

#include <GL/gl.h>

namespace vyk {

struct VgGL3Functions;

class VgGL3Program {
public:
    static const int UNIFORM_VEC4S = 11;
    // The uniform-buffer binding point of the per-call block.
    static const GLuint UNIFORM_BINDING = 0;
    // Attribute locations: position and (u, v).
    static const GLuint POSITION_ATTRIBUTE = 0;
    static const GLuint TEXCOORD_ATTRIBUTE = 1;

    // Compiles and links; `antialias` builds the edge ramp in (without it fills and strokes cover
    // fully). False, logging the compiler's or linker's words, when it fails. Leaves the program
    // in use: the caller puts back its own.
    bool build(const VgGL3Functions& gl, bool antialias);
    void destroy(const VgGL3Functions& gl);

    GLuint name() const { return program_; }
    GLint view_size_location() const { return view_size_location_; }

private:
    GLuint compile(const VgGL3Functions& gl, GLenum stage, const char* define, const char* body);
    bool link(const VgGL3Functions& gl);

    GLuint program_ = 0;
    GLuint shaders_[2] = {0, 0};
    GLint view_size_location_ = -1;
};

}  // namespace vyk
