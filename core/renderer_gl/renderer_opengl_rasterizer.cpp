// The rasterizer state (collected piece by piece, sent in one go), memory barriers, and the
// fixed-function state that scenes written for GL 2 use: matrix stacks, lines, the two debug
// draws, lights and material colours. The fixed-function bodies (compatibility_<name>) run only
// on a compatibility context: the gate of renderer_opengl_fixed_function.cpp refuses them on a
// core profile before they are reached.
#include <cstring>

#include "core/base/vec4.h"
#include "core/foundation/renderer_polygon_face.h"
#include "core/foundation/renderer_polygon_mode.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

GLenum gl_polygon_face(RENDERER_POLYGON_FACE face)
{
    switch (face) {
    case RENDERER_POLYGON_FACE_BACK:
        return GL_BACK;
    case RENDERER_POLYGON_FACE_FRONT:
        return GL_FRONT;
    default:
        return GL_FRONT_AND_BACK;
    }
}

GLenum gl_polygon_mode(RENDERER_POLYGON_MODE mode)
{
    switch (mode) {
    case RENDERER_POLYGON_MODE_POINT:
        return GL_POINT;
    case RENDERER_POLYGON_MODE_LINE:
        return GL_LINE;
    default:
        return GL_FILL;
    }
}

void set_capability(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Engine flag i stands for GL_BARRIER_BITS[i].
const GLbitfield GL_BARRIER_BITS[] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,     GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,    GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT,
};

const unsigned int ALL_BARRIERS_FLAG = 0x2000;

struct NamedBarrier {
    const char* name;
    GLbitfield bit;
};

#define VYK_NAMED(bit) {#bit, bit}

const NamedBarrier NAMED_BARRIERS[] = {
    VYK_NAMED(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT), VYK_NAMED(GL_ELEMENT_ARRAY_BARRIER_BIT),
    VYK_NAMED(GL_UNIFORM_BARRIER_BIT),             VYK_NAMED(GL_TEXTURE_FETCH_BARRIER_BIT),
    VYK_NAMED(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT), VYK_NAMED(GL_COMMAND_BARRIER_BIT),
    VYK_NAMED(GL_PIXEL_BUFFER_BARRIER_BIT),        VYK_NAMED(GL_TEXTURE_UPDATE_BARRIER_BIT),
    VYK_NAMED(GL_BUFFER_UPDATE_BARRIER_BIT),       VYK_NAMED(GL_FRAMEBUFFER_BARRIER_BIT),
    VYK_NAMED(GL_TRANSFORM_FEEDBACK_BARRIER_BIT),  VYK_NAMED(GL_ATOMIC_COUNTER_BARRIER_BIT),
    VYK_NAMED(GL_SHADER_STORAGE_BARRIER_BIT),
};

#undef VYK_NAMED

void load_matrix(GLenum mode, const float* matrix)
{
    glMatrixMode(mode);
    glLoadMatrixf(matrix);
}

// One parameter of a GL light: false, nothing sent, for 0, the answer for a light the GL lacks.
bool set_light_parameter(GLenum light, GLenum parameter, const vec4& value)
{
    if (!light)
        return false;
    glLightfv(light, parameter, &value.x);
    return true;
}

}  // namespace

GLbitfield _convert_memory_barrier_type(unsigned int flags)
{
    if (flags == ALL_BARRIERS_FLAG)
        return GL_ALL_BARRIER_BITS;
    GLbitfield bits = 0;
    for (size_t i = 0; i < sizeof GL_BARRIER_BITS / sizeof GL_BARRIER_BITS[0]; ++i)
        if (flags & (1u << i))
            bits |= GL_BARRIER_BITS[i];
    return bits;
}

// ---- Rasterizer ----

void RendererOpenGL::rasterizer_set_cull_state(bool on) { gl_->pending_rasterizer.cull_state = on; }

void RendererOpenGL::rasterizer_set_cull_face(RENDERER_POLYGON_FACE face) { gl_->pending_rasterizer.cull_face = face; }

void RendererOpenGL::rasterizer_set_ccw(bool on) { gl_->pending_rasterizer.counter_clockwise = on; }

void RendererOpenGL::rasterizer_set_polygon_mode(RENDERER_POLYGON_FACE face, RENDERER_POLYGON_MODE mode)
{
    // A core profile draws both faces in one mode: a mode for one face would be an error left
    // for the next GL check, at the apply.
    if (gl_polygon_face(face) != GL_FRONT_AND_BACK &&
        !fixed_function_offered("rasterizer_set_polygon_mode for one face"))
        return;
    gl_->pending_rasterizer.polygon_face = face;
    gl_->pending_rasterizer.polygon_mode = mode;
}

void RendererOpenGL::rasterizer_set_msaa_state(bool on) { gl_->pending_rasterizer.multisampling = on; }

void RendererOpenGL::rasterizer_set_depth_bias(float factor, float units)
{
    gl_->pending_rasterizer.depth_bias_factor = factor;
    gl_->pending_rasterizer.depth_bias_units = units;
    glPolygonOffset(factor, units);
}

bool RendererOpenGL::rasterizer_apply_state()
{
    const Renderer_Rasterizer_State& pending = gl_->pending_rasterizer;
    set_capability(GL_CULL_FACE, pending.cull_state);
    glCullFace(gl_polygon_face(pending.cull_face));
    glFrontFace(pending.counter_clockwise ? GL_CCW : GL_CW);
    glPolygonMode(gl_polygon_face(pending.polygon_face), gl_polygon_mode(pending.polygon_mode));
    set_capability(GL_MULTISAMPLE, pending.multisampling);
    glPolygonOffset(pending.depth_bias_factor, pending.depth_bias_units);
    gl_->applied_rasterizer = pending;
    return true;
}

// ---- Memory barriers ----

void RendererOpenGL::memory_barrier(unsigned int flags) { memory_barrier_v2(_convert_memory_barrier_type(flags)); }

void RendererOpenGL::memory_barrier_v2(unsigned int gl_bits)
{
    if (gl_->func.glMemoryBarrier)
        gl_->func.glMemoryBarrier(gl_bits);
}

unsigned int RendererOpenGL::memory_barrier_mask_from_str(const char* text)
{
    if (!text)
        return 0;
    GLbitfield bits = 0;
    for (const NamedBarrier& entry : NAMED_BARRIERS)
        if (strstr(text, entry.name))
            bits |= entry.bit;
    return bits;
}

// ---- Fixed-function matrices ----

bool RendererOpenGL::compatibility_gl2_matrix_load(const float* projection, const float* view,
                                                   const float* model, const float* texture)
{
    if (projection)
        load_matrix(GL_PROJECTION, projection);
    if (view || model) {
        glMatrixMode(GL_MODELVIEW);
        if (view)
            glLoadMatrixf(view);
        if (model)
            glMultMatrixf(model);
    }
    if (texture)
        load_matrix(GL_TEXTURE, texture);
    return true;
}

bool RendererOpenGL::compatibility_gl2_matrix_load_identity(bool projection, bool modelview,
                                                            bool texture)
{
    const struct {
        bool chosen;
        GLenum mode;
    } stacks[] = {{projection, GL_PROJECTION}, {modelview, GL_MODELVIEW}, {texture, GL_TEXTURE}};
    for (const auto& stack : stacks) {
        if (!stack.chosen)
            continue;
        glMatrixMode(stack.mode);
        glLoadIdentity();
    }
    return true;
}

// ---- Lines and debug draws ----

void RendererOpenGL::set_line_width(float width)
{
    glLineWidth(width);
    gl_->ctx.line_width = width;
}

bool RendererOpenGL::compatibility_set_line_stipple(int factor, unsigned short pattern)
{
    glLineStipple(factor, pattern);
    gl_->ctx.line_stipple_factor = factor;
    gl_->ctx.line_stipple_pattern = pattern;
    return true;
}

bool RendererOpenGL::compatibility_render_line(const vec4& p0, const vec4& c0, const vec4& p1,
                                               const vec4& c1)
{
    glBegin(GL_LINES);
    glColor4f(c0.x, c0.y, c0.z, c0.w);
    glVertex4f(p0.x, p0.y, p0.z, p0.w);
    glColor4f(c1.x, c1.y, c1.z, c1.w);
    glVertex4f(p1.x, p1.y, p1.z, p1.w);
    glEnd();
    return true;
}

// Clears a 200-pixel band across the middle of the viewport and draws the triangle in it.
bool RendererOpenGL::compatibility_render_triangle_gl2(const vec4& p0, const vec4& c0,
                                                       const vec4& p1, const vec4& c1,
                                                       const vec4& p2, const vec4& c2)
{
    const int BAND_HEIGHT = 200;
    // Every attribute group: the band's viewport, scissor and switches all come back.
    glPushAttrib(0xFFFFF);
    GLint matrix_mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    glPushMatrix();

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLint band = viewport[3] / 2 - BAND_HEIGHT / 2;
    glViewport(0, band, viewport[2], BAND_HEIGHT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, band, viewport[2], BAND_HEIGHT);

    compatibility_gl2_matrix_load_identity(true, true, false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (gl_->func.glActiveTexture)
        gl_->func.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    if (gl_->func.glUseProgram)
        gl_->func.glUseProgram(0);

    glClearColor(0.4f, 0.3f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const vec4* corners[3][2] = {{&p0, &c0}, {&p1, &c1}, {&p2, &c2}};
    glBegin(GL_TRIANGLES);
    for (const auto& corner : corners) {
        glColor3f(corner[1]->x, corner[1]->y, corner[1]->z);
        glVertex3f(corner[0]->x, corner[0]->y, corner[0]->z);
    }
    glEnd();

    // The matrix pushed is the one of the caller's matrix mode, not the modelview chosen above.
    glMatrixMode(static_cast<GLenum>(matrix_mode));
    glPopMatrix();
    glPopAttrib();
    return true;
}

// ---- Fixed-function lights and materials ----

unsigned int RendererOpenGL::fixed_function_light(const char* call, unsigned int index)
{
    if (index < static_cast<unsigned int>(gl_->max_lights))
        return GL_LIGHT0 + index;
    if (!gl_->reported_light_index) {
        gl_->reported_light_index = true;
        k_log_error("%s: light index %u is past the %d fixed-function lights the GL offers - "
                    "nothing set",
                    call, index, gl_->max_lights);
    }
    return 0;
}

bool RendererOpenGL::compatibility_light_set_colors(unsigned int index, const vec4& ambient,
                                                    const vec4& diffuse, const vec4& specular)
{
    const GLenum light = fixed_function_light("light_set_colors", index);
    if (!light)
        return false;
    glLightfv(light, GL_AMBIENT, &ambient.x);
    glLightfv(light, GL_DIFFUSE, &diffuse.x);
    glLightfv(light, GL_SPECULAR, &specular.x);
    return true;
}

bool RendererOpenGL::compatibility_light_set_ambient(unsigned int index, const vec4& color)
{
    return set_light_parameter(fixed_function_light("light_set_ambient", index), GL_AMBIENT,
                               color);
}

bool RendererOpenGL::compatibility_light_set_diffuse(unsigned int index, const vec4& color)
{
    return set_light_parameter(fixed_function_light("light_set_diffuse", index), GL_DIFFUSE,
                               color);
}

bool RendererOpenGL::compatibility_light_set_specular(unsigned int index, const vec4& color)
{
    return set_light_parameter(fixed_function_light("light_set_specular", index),
                               GL_SPECULAR, color);
}

bool RendererOpenGL::compatibility_light_set_position(unsigned int index, const vec4& position)
{
    return set_light_parameter(fixed_function_light("light_set_position", index),
                               GL_POSITION, position);
}

bool RendererOpenGL::compatibility_light_model_double_side(bool on)
{
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on);
    return true;
}

bool RendererOpenGL::compatibility_material_set_colors(const vec4& ambient, const vec4& diffuse,
                                                       const vec4& specular, float shininess)
{
    compatibility_material_set_ambient(ambient, RENDERER_POLYGON_FACE_FRONT_AND_BACK);
    compatibility_material_set_diffuse(diffuse, RENDERER_POLYGON_FACE_FRONT_AND_BACK);
    compatibility_material_set_specular(specular, RENDERER_POLYGON_FACE_FRONT_AND_BACK);
    return compatibility_material_set_shininess(shininess);
}

bool RendererOpenGL::compatibility_material_set_ambient(const vec4& color, RENDERER_POLYGON_FACE face)
{
    glMaterialfv(gl_polygon_face(face), GL_AMBIENT, &color.x);
    return true;
}

bool RendererOpenGL::compatibility_material_set_diffuse(const vec4& color, RENDERER_POLYGON_FACE face)
{
    glMaterialfv(gl_polygon_face(face), GL_DIFFUSE, &color.x);
    return true;
}

bool RendererOpenGL::compatibility_material_set_specular(const vec4& color,
                                                         RENDERER_POLYGON_FACE face)
{
    glMaterialfv(gl_polygon_face(face), GL_SPECULAR, &color.x);
    return true;
}

bool RendererOpenGL::compatibility_material_set_shininess(float shininess)
{
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    return true;
}

}  // namespace vyk
