// Render states: the reset to the engine's defaults, buffer clears, colour-buffer read-back,
// depth, blending and clip control, GL capabilities switched by name, attribute save and
// restore. Every call acts at once on the context current on the calling thread; the few
// values recorded in the render-state cache are never read back by the renderer.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/vec4.h"
#include "core/foundation/renderer_blend_factor.h"
#include "core/foundation/renderer_clip_control_depth_mode.h"
#include "core/foundation/renderer_clip_control_origin.h"
#include "core/foundation/renderer_cmp_func.h"
#include "core/renderer_gl/gl_fixed_function_capabilities.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// Indexed by vyk::RENDERER_BLEND_FACTOR.
const GLenum BLEND_FACTORS[] = {
    GL_ZERO,
    GL_ONE,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_ONE_MINUS_DST_COLOR,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_COLOR,
    GL_DST_ALPHA,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
};

// Indexed by vyk::RENDERER_CMP_FUNC.
const GLenum COMPARE_FUNCTIONS[] = {
    GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS,
};

template <size_t N>
GLenum code_to_gl(const GLenum (&table)[N], int code, GLenum fallback)
{
    return code >= 0 && static_cast<size_t>(code) < N ? table[code] : fallback;
}

struct NamedCapability {
    const char* name;
    GLenum constant;
};

#define VYK_NAMED(constant) {#constant, constant}

// The GL capabilities that scripts may switch by name, compared whole and case-sensitively.
const NamedCapability NAMED_CAPABILITIES[] = {
    VYK_NAMED(GL_CLIP_DISTANCE0),
    VYK_NAMED(GL_CLIP_DISTANCE1),
    VYK_NAMED(GL_CLIP_DISTANCE2),
    VYK_NAMED(GL_CLIP_DISTANCE3),
    VYK_NAMED(GL_CULL_FACE),
    VYK_NAMED(GL_BLEND),
    VYK_NAMED(GL_DEPTH_TEST),
    VYK_NAMED(GL_SCISSOR_TEST),
    VYK_NAMED(GL_DEPTH_BOUNDS_TEST_EXT),
    VYK_NAMED(GL_POLYGON_OFFSET_FILL),
    VYK_NAMED(GL_DITHER),
    VYK_NAMED(GL_STENCIL_TEST),
    VYK_NAMED(GL_TEXTURE_2D),
    VYK_NAMED(GL_PROGRAM_POINT_SIZE),
    VYK_NAMED(GL_MULTISAMPLE),
    VYK_NAMED(GL_LIGHTING),
    VYK_NAMED(GL_LIGHT0),
    VYK_NAMED(GL_LIGHT1),
    VYK_NAMED(GL_LIGHT2),
    VYK_NAMED(GL_LIGHT3),
};

#undef VYK_NAMED

// 0 for a null or unknown name.
GLenum named_capability(const char* name)
{
    if (!name)
        return 0;
    for (const NamedCapability& entry : NAMED_CAPABILITIES)
        if (strcmp(entry.name, name) == 0)
            return entry.constant;
    return 0;
}

// The renderer's own switches name their capability directly: scripts switch them per draw,
// and a search of the names by text would cost more than the switch.
void switch_capability(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// The renderer's row alignment for a width in pixels: the largest of 8, 4, 2 that divides it,
// 1 for odd widths.
GLint pixel_row_alignment(int width)
{
    if (width % 8 == 0)
        return 8;
    if (width % 4 == 0)
        return 4;
    return width % 2 != 0 ? 1 : 2;
}

void read_back_buffer_rgba(unsigned char* pixels, int x, int y, int width, int height)
{
    if (!pixels)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, pixel_row_alignment(width));
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void current_viewport(GLint viewport[4])
{
    viewport[0] = viewport[1] = viewport[2] = viewport[3] = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
}

}  // namespace

GLenum _get_GL_blend_factor(int code) { return code_to_gl(BLEND_FACTORS, code, GL_ONE); }

// ---- Reset ----

bool RendererOpenGL::reset_render_states()
{
    // The cache's defaults are the GL values set below.
    gl_->applied_rasterizer.init();
    gl_->ctx.init();

    glDisable(GL_MULTISAMPLE);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);

    // A failed read keeps the preset.
    int texture_size = 0, texture_units = 1;
    capability_get_4i("GL_MAX_TEXTURE_SIZE", &texture_size, nullptr, nullptr, nullptr);
    capability_get_4i("GL_MAX_TEXTURE_IMAGE_UNITS", &texture_units, nullptr, nullptr, nullptr);
    // Asked only of a GL with image bindings: any other would answer with an error.
    GLint image_units = 0;
    if (gl_->func.glBindImageTexture)
        glGetIntegerv(GL_MAX_IMAGE_UNITS, &image_units);
    gl_->ctx.init_texture_units(static_cast<size_t>(texture_size), static_cast<size_t>(texture_units),
                                static_cast<size_t>(std::max(image_units, 0)));

    glEnable(GL_DITHER);
    if (gl_->func.glUseProgram)
        gl_->func.glUseProgram(0);
    int vertex_attribs = 0;
    if (capability_get_4i("GL_MAX_VERTEX_ATTRIBS", &vertex_attribs, nullptr, nullptr, nullptr))
        gl_->max_vertex_attribs = vertex_attribs;
    if (gl_->func.glPatchParameteri)
        gl_->func.glPatchParameteri(GL_PATCH_VERTICES, 3);
    return true;
}

// ---- Clears ----

void RendererOpenGL::clear_color_buffer(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RendererOpenGL::clear_color_buffer(const vec4& color) { clear_color_buffer(color.x, color.y, color.z, color.w); }

void RendererOpenGL::clear_depth_buffer(float depth)
{
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void RendererOpenGL::clear_stencil_buffer(int value)
{
    glClearStencil(value);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void RendererOpenGL::clear_color_depth_buffers(float r, float g, float b, float a, float depth)
{
    glClearColor(r, g, b, a);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RendererOpenGL::clear_color_depth_buffers(const vec4& color, float depth)
{
    clear_color_depth_buffers(color.x, color.y, color.z, color.w, depth);
}

void RendererOpenGL::clear_color_depth_stencil_buffers(float r, float g, float b, float a, float depth,
                                                       int stencil)
{
    glClearColor(r, g, b, a);
    glClearDepth(depth);
    glClearStencil(stencil);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RendererOpenGL::clear_depth_f(float depth)
{
    if (gl_->func.glClearDepthf)
        gl_->func.glClearDepthf(depth);
}

// ---- Colour-buffer read-back ----

void RendererOpenGL::get_color_buffer_size(int* bytes, int* width, int* height)
{
    GLint viewport[4];
    current_viewport(viewport);
    if (bytes)
        *bytes = 4 * viewport[2] * viewport[3];
    if (width)
        *width = viewport[2];
    if (height)
        *height = viewport[3];
}

void RendererOpenGL::get_color_buffer(unsigned char* pixels)
{
    GLint viewport[4];
    current_viewport(viewport);
    read_back_buffer_rgba(pixels, viewport[0], viewport[1], viewport[2], viewport[3]);
}

void RendererOpenGL::get_color_buffer_v2(unsigned char* pixels, int x, int y, int width, int height)
{
    read_back_buffer_rgba(pixels, x, y, width, height);
}

// ---- Colour and depth writes, depth test, range, bounds and clip control ----

void RendererOpenGL::set_color_buffer_writing_state(bool on) { glColorMask(on, on, on, on); }

bool RendererOpenGL::set_clip_control(RENDERER_CLIP_CONTROL_ORIGIN origin,
                                      RENDERER_CLIP_CONTROL_DEPTH_MODE depth_mode)
{
    if (!gl_->func.glClipControl)
        return false;
    gl_->func.glClipControl(origin == RENDERER_CLIP_CONTROL_ORIGIN_UPPER_LEFT ? GL_UPPER_LEFT : GL_LOWER_LEFT,
                            depth_mode == RENDERER_CLIP_CONTROL_DEPTH_MODE_ZERO_TO_ONE ? GL_ZERO_TO_ONE
                                                                                      : GL_NEGATIVE_ONE_TO_ONE);
    return true;
}

void RendererOpenGL::set_depth_range_f(float near_value, float far_value)
{
    if (gl_->func.glDepthRangef)
        gl_->func.glDepthRangef(near_value, far_value);
}

void RendererOpenGL::set_depth_bounds(float zmin, float zmax)
{
    if (gl_->func.glDepthBoundsEXT)
        gl_->func.glDepthBoundsEXT(zmin, zmax);
}

void RendererOpenGL::set_depth_bounds_test_state(bool on)
{
    switch_capability(GL_DEPTH_BOUNDS_TEST_EXT, on);
}

void RendererOpenGL::set_depth_test_state(bool on) { switch_capability(GL_DEPTH_TEST, on); }

void RendererOpenGL::set_depth_buffer_writing_state(bool on)
{
    gl_->ctx.depth_writes = on;
    glDepthMask(on);
}

void RendererOpenGL::set_depth_test_func(RENDERER_CMP_FUNC func)
{
    // Kept as given, unknown codes included: the cache records the caller's code.
    gl_->ctx.depth_function = func;
    glDepthFunc(code_to_gl(COMPARE_FUNCTIONS, func, GL_LESS));
}

// ---- Blending ----

void RendererOpenGL::set_blend_state(bool on)
{
    gl_->ctx.blending = on;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void RendererOpenGL::set_blend_factors(RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst)
{
    gl_->ctx.blend_source_factor = src;
    gl_->ctx.blend_destination_factor = dst;
    glBlendFunc(_get_GL_blend_factor(src), _get_GL_blend_factor(dst));
}

// ---- Pipeline, attribute stack and states by name ----

void RendererOpenGL::finish_pipeline() { glFinish(); }

void RendererOpenGL::flush_pipeline() { glFlush(); }

// The attribute stack is the fixed-function pipeline's: a compatibility context only
// (renderer_opengl_fixed_function.cpp).
bool RendererOpenGL::compatibility_push_all_attribs()
{
    // Every attribute group.
    glPushAttrib(0xFFFFF);
    glPushMatrix();
    return true;
}

bool RendererOpenGL::compatibility_pop_all_attribs()
{
    glPopMatrix();
    glPopAttrib();
    return true;
}

bool RendererOpenGL::enable_state(const char* name)
{
    return switch_named_state("enable_state", name, true);
}

bool RendererOpenGL::disable_state(const char* name)
{
    return switch_named_state("disable_state", name, false);
}

bool RendererOpenGL::switch_named_state(const char* call, const char* name, bool on)
{
    const GLenum capability = named_capability(name);
    if (!capability)
        return true;
    // Each fixed-function name is a refusal of its own: a script that switches lighting and
    // texturing hears of both.
    if (gl_capability_is_fixed_function(capability) &&
        !fixed_function_offered((std::string(call) + "(" + name + ")").c_str()))
        return false;
    switch_capability(capability, on);
    return true;
}

// ---- Depth bias ----

void RendererOpenGL::set_depth_bias_factors(float factor, float units) { glPolygonOffset(factor, units); }

void RendererOpenGL::set_depth_bias_state(bool on)
{
    switch_capability(GL_POLYGON_OFFSET_FILL, on);
}

}  // namespace vyk
