/*
 * Turns the two GLSL bodies below into a linked program whose uniform block and sampler are tied
 * to fixed slots. The build compiles both stages with a generated define line, links them, then
 * sets the block's binding point and the texture unit. Names go into the members as they are made,
 * so after a failure at any step destroy still finds them to free. GL is called through the table
 * passed in, which must be loaded, with its context current.
 */
#include "core/gui/vg/vg_gl3_program.h"

#include <cstdio>


#include "core/base/log_mgr.h"
#include "core/gui/vg/vg_gl3_functions.h"

namespace vyk {

namespace {

// Maps pixels with y down to clip space with y up: in an 800 by 600 view, (0, 0) goes to (-1, 1)
// and (800, 600) to (1, -1). The pixel position is also passed on unscaled, because the fragment
// stage's paint and scissor matrices start from pixels.
const char* const VERTEX_BODY = R"(
uniform vec2 view_size;
in vec2 vertex;
in vec2 tcoord;
out vec2 frag_tcoord;
out vec2 frag_position;
void main()
{
    frag_tcoord = tcoord;
    frag_position = vertex;
    gl_Position = vec4(2.0 * vertex.x / view_size.x - 1.0, 1.0 - 2.0 * vertex.y / view_size.y, 0.0, 1.0);
}
)";

// The block's layout is VgGL3Uniforms's: matrices as three columns each, then the scalars.
const char* const FRAGMENT_BODY = R"(
layout(std140) uniform frag {
    vec4 data[UNIFORM_VEC4S];
};
uniform sampler2D tex;
in vec2 frag_tcoord;
in vec2 frag_position;
out vec4 out_colour;

#define scissor_mat mat3(data[0].xyz, data[1].xyz, data[2].xyz)
#define paint_mat mat3(data[3].xyz, data[4].xyz, data[5].xyz)
#define inner_colour data[6]
#define outer_colour data[7]
#define scissor_extent data[8].xy
#define scissor_scale data[8].zw
#define paint_extent data[9].xy
#define paint_radius data[9].z
#define paint_feather data[9].w
#define stroke_mult data[10].x
#define stroke_threshold data[10].y
#define textured data[10].z

// Signed distance (negative inside) to a rounded box of half extents `extent` about the origin.
float rounded_box_distance(vec2 point, vec2 extent, float radius)
{
    vec2 inner = extent - vec2(radius);
    vec2 d = abs(point) - inner;
    return min(max(d.x, d.y), 0.0) + length(max(d, 0.0)) - radius;
}

// One device pixel of ramp across the scissor's edge.
float scissor_mask(vec2 position)
{
    vec2 outside = abs((scissor_mat * vec3(position, 1.0)).xy) - scissor_extent;
    vec2 inside = vec2(0.5) - outside * scissor_scale;
    return clamp(inside.x, 0.0, 1.0) * clamp(inside.y, 0.0, 1.0);
}

float edge_coverage()
{
#ifdef EDGE_ANTIALIAS
    return min(1.0, (1.0 - abs(frag_tcoord.x * 2.0 - 1.0)) * stroke_mult) * min(1.0, frag_tcoord.y);
#else
    return 1.0;
#endif
}

void main()
{
    vec2 point = (paint_mat * vec3(frag_position, 1.0)).xy;
    float box_distance = rounded_box_distance(point, paint_extent, paint_radius);
    float ramp = clamp((box_distance + paint_feather * 0.5) / paint_feather, 0.0, 1.0);
    vec4 colour = mix(inner_colour, outer_colour, ramp);
    float coverage;
    if (textured > 0.5) {
        coverage = texture(tex, frag_tcoord).r;
    } else {
        coverage = edge_coverage();
        if (coverage < stroke_threshold)
            discard;
    }
    out_colour = colour * (coverage * scissor_mask(frag_position));
}
)";

void log_failure(const char* what, const char* words)
{
    LogMgr::get()->tracef_error("NanoVG GL3 - the %s failed: %s", what, words[0] ? words : "(no log)");
}

}  // namespace

// Returns a compiled shader or 0; a shader that fails is deleted here, so the caller never has to
// free one that did not compile.
GLuint VgGL3Program::compile(const VgGL3Functions& gl, GLenum stage, const char* define, const char* body)
{
    const GLuint shader = gl.glCreateShader(stage);
    if (!shader)
        return 0;
    // The version line has to come first, and the define has to precede the body, which sizes its
    // block with UNIFORM_VEC4S and tests EDGE_ANTIALIAS.
    const char* sources[3] = {"#version 150\n", define, body};
    gl.glShaderSource(shader, 3, sources, nullptr);
    gl.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        // Zeroed so that, when no log is written, log_failure sees an empty string and not stray
        // bytes.
        char words[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof words, nullptr, words);
        log_failure(stage == GL_VERTEX_SHADER ? "vertex shader's compilation"
                                              : "fragment shader's compilation",
                    words);
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool VgGL3Program::link(const VgGL3Functions& gl)
{
    gl.glAttachShader(program_, shaders_[0]);
    gl.glAttachShader(program_, shaders_[1]);
    // Attribute locations take effect at the next link, so they are bound before it.
    gl.glBindAttribLocation(program_, POSITION_ATTRIBUTE, "vertex");
    gl.glBindAttribLocation(program_, TEXCOORD_ATTRIBUTE, "tcoord");
    gl.glLinkProgram(program_);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char words[1024] = {};
        gl.glGetProgramInfoLog(program_, sizeof words, nullptr, words);
        log_failure("program's link", words);
        return false;
    }
    return true;
}

bool VgGL3Program::build(const VgGL3Functions& gl, bool antialias)
{
    // Each of the two lines takes 25 characters, so with the terminator the longest text is 51
    // bytes and is not cut.
    char define[96];
    snprintf(define, sizeof define, "#define UNIFORM_VEC4S %d\n%s", UNIFORM_VEC4S,
             antialias ? "#define EDGE_ANTIALIAS 1\n" : "");
    program_ = gl.glCreateProgram();
    // Both stages are compiled before the check, so one run logs the errors of both; the link is
    // tried only when all three names are nonzero.
    shaders_[0] = compile(gl, GL_VERTEX_SHADER, define, VERTEX_BODY);
    shaders_[1] = compile(gl, GL_FRAGMENT_SHADER, define, FRAGMENT_BODY);
    if (!program_ || !shaders_[0] || !shaders_[1] || !link(gl))
        return false;
    const GLuint block = gl.glGetUniformBlockIndex(program_, "frag");
    if (block == GL_INVALID_INDEX) {
        log_failure("program's uniform block", "no block named frag");
        return false;
    }
    gl.glUniformBlockBinding(program_, block, UNIFORM_BINDING);
    view_size_location_ = gl.glGetUniformLocation(program_, "view_size");
    // glUniform1i writes to the program in use, hence this call first. The sampler keeps unit 0
    // from then on, so it need not be set again for each draw.
    gl.glUseProgram(program_);
    gl.glUniform1i(gl.glGetUniformLocation(program_, "tex"), 0);
    return true;
}

// Names are zeroed as they go, so a half-built program can be destroyed and a second call does
// nothing. A shader still attached is only marked for deletion and goes with the program, which is
// why the shaders can be deleted first.
void VgGL3Program::destroy(const VgGL3Functions& gl)
{
    for (GLuint& shader : shaders_) {
        if (shader)
            gl.glDeleteShader(shader);
        shader = 0;
    }
    if (program_)
        gl.glDeleteProgram(program_);
    program_ = 0;
}

}  // namespace vyk
