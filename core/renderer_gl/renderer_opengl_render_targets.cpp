// Render targets: the set-up of every kind of off-screen target (2D, rectangle, multisampled
// 2D, render buffers only, 2D array, cube map, depth only) on a GL framebuffer, its release,
// binding, resizing, clearing and colour read-back, the binding of its textures on texture
// units, the layer or face drawn into, and texture data adopting its textures.
//
// The set-ups work on the texture unit GL_TEXTURE0 (and the next units for further colour
// textures) and leave framebuffer 0 bound.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_memory_plan.h"
#include "core/renderer_gl/gl_state_reads.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

struct ColorFormat {
    GLenum internal_format;
    GLenum format;
    GLenum type;
    GLenum render_buffer_format;
    // What a texel takes, the planned bytes of a colour attachment: three channels count as
    // four, as the GL keeps colour attachments.
    uint64_t texel_bytes;
};

const ColorFormat DEFAULT_COLOR_FORMAT = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, 4};

// Indexed by vyk::PIXEL_FORMAT; the codes without a row of their own (0, 11, 12) take the
// default one.
const ColorFormat COLOR_FORMATS[] = {
    DEFAULT_COLOR_FORMAT,
    {GL_RGBA8, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8, 4},
    {GL_RGBA8, GL_BGR, GL_UNSIGNED_BYTE, GL_RGB8, 4},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, 4},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, GL_RGBA8, 4},
    {GL_RGB32F, GL_RGB, GL_FLOAT, GL_RGB32F, 16},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_RGBA32F, 16},
    {GL_R32F, GL_RED, GL_FLOAT, GL_R32F, 4},
    {GL_RGB16F, GL_RGB, GL_FLOAT, GL_RGB16F, 8},
    {GL_RGBA16F, GL_RGBA, GL_FLOAT, GL_RGBA16F, 8},
    {GL_R16F, GL_RED, GL_FLOAT, GL_R16F, 2},
    DEFAULT_COLOR_FORMAT,
    DEFAULT_COLOR_FORMAT,
    {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, GL_R32UI, 4},
    {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, GL_RG32UI, 8},
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, GL_RGBA32UI, 16},
    {GL_R32I, GL_RED_INTEGER, GL_INT, GL_R32I, 4},
    {GL_RG32I, GL_RG_INTEGER, GL_INT, GL_RG32I, 8},
    {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_RGBA32I, 16},
    {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, GL_R16UI, 2},
    {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, GL_RG16UI, 4},
    {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, GL_RGBA16UI, 8},
    {GL_R16I, GL_RED_INTEGER, GL_SHORT, GL_R16I, 2},
    {GL_RG16I, GL_RG_INTEGER, GL_SHORT, GL_RG16I, 4},
    {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, GL_RGBA16I, 8},
    {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, GL_R8UI, 1},
    {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE, GL_RG8UI, 2},
    {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, GL_RGBA8UI, 4},
    {GL_R8I, GL_RED_INTEGER, GL_BYTE, GL_R8I, 1},
    {GL_RG8I, GL_RG_INTEGER, GL_BYTE, GL_RG8I, 2},
    {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, GL_RGBA8I, 4},
};

const size_t NUM_COLOR_FORMATS = sizeof COLOR_FORMATS / sizeof COLOR_FORMATS[0];

bool is_integer_format(PIXEL_FORMAT code)
{
    return code >= PIXEL_FORMAT_R_UI32 && code <= PIXEL_FORMAT_RGBA_I8;
}

// Texture arrays keep the unsized internal formats for the 8-bit codes.
ColorFormat color_format(PIXEL_FORMAT code, bool texture_array)
{
    const int index = static_cast<int>(code);
    ColorFormat row = index >= 0 && static_cast<size_t>(index) < NUM_COLOR_FORMATS
                          ? COLOR_FORMATS[index]
                          : DEFAULT_COLOR_FORMAT;
    if (texture_array && index >= PIXEL_FORMAT_RGB_U8 && index <= PIXEL_FORMAT_BGRA_U8)
        row.internal_format = index <= PIXEL_FORMAT_BGR_U8 ? GL_RGB : GL_RGBA;
    return row;
}

// The colour layout a set-up records in the target's API objects; also handed back.
ColorFormat record_color_format(GpuRenderTarget::ApiObjects& api, PIXEL_FORMAT code, bool texture_array)
{
    const ColorFormat colors = color_format(code, texture_array);
    api.color_internal_format = colors.internal_format;
    api.color_format = colors.format;
    api.color_type = colors.type;
    return colors;
}

// The two set-up messages of an incomplete framebuffer.
const char FBO_ERROR[] = "GPU render target - FBO creation error";
const char DEPTH_ONLY_FBO_ERROR[] = "GPU render target - create depth only target - FBO creation error";

// Depth kinds of cube and array targets.
enum DepthKind { DEPTH_NONE = 0, DEPTH_CUBE_MAP = 1, DEPTH_RENDER_BUFFER = 2, DEPTH_TEXTURE_2D = 3 };

constexpr unsigned int NUM_CUBE_FACES = 6;

size_t max_color_attachments()
{
    return std::min(static_cast<size_t>(std::max(gl_int(GL_MAX_COLOR_ATTACHMENTS), 0)),
                    GpuRenderTarget::MAX_COLOR_TARGETS);
}

bool multisampled(int samples) { return samples > 0; }

// The GL completes a framebuffer that mixes multisampled textures with a render buffer only
// when the textures keep fixed sample locations, as render buffers always do.
const GLboolean FIXED_SAMPLE_LOCATIONS = GL_TRUE;

GLenum filter_of(bool linear_filtering, int samples)
{
    return linear_filtering && !multisampled(samples) ? GL_LINEAR : GL_NEAREST;
}

void set_filter(GLenum target, GLenum filter)
{
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
}

void set_wrap(GLenum target, GLenum wrap, bool with_r)
{
    glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    if (with_r)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
}

// Core-profile contexts have no depth texture mode (it only steered fixed-function sampling).
void set_luminance_depth_mode(GLenum target)
{
    if (!gl_current_context_is_core())
        glTexParameteri(target, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
}

void alloc_depth_texture_2d(GLenum target, int width, int height)
{
    glTexImage2D(target, 0, GL_DEPTH_COMPONENT32, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
}

void delete_texture(GLuint& name)
{
    if (name)
        glDeleteTextures(1, &name);
    name = 0;
}

void delete_render_buffer(const VYK_Renderer_OpenGL_Func& gl, GLuint& name)
{
    if (name && gl.glDeleteRenderbuffers)
        gl.glDeleteRenderbuffers(1, &name);
    name = 0;
}

// Storage of the render buffer bound now.
void render_buffer_storage(const VYK_Renderer_OpenGL_Func& gl, GLenum internal_format, int width,
                           int height, int samples)
{
    if (multisampled(samples))
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal_format, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internal_format, width, height);
}

GLuint new_render_buffer(const VYK_Renderer_OpenGL_Func& gl, GLenum internal_format, int width,
                         int height, int samples)
{
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    render_buffer_storage(gl, internal_format, width, height, samples);
    return name;
}

void set_draw_buffers(const VYK_Renderer_OpenGL_Func& gl, size_t count)
{
    if (!gl.glDrawBuffers)
        return;
    std::vector<GLenum> buffers(count);
    for (size_t i = 0; i < count; ++i)
        buffers[i] = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
    gl.glDrawBuffers(static_cast<GLsizei>(count), buffers.data());
}

// What every set-up needs of the GL; a context without it gets no half-made target.
bool has_framebuffer_objects(const VYK_Renderer_OpenGL_Func& gl)
{
    return gl.glActiveTexture && gl.glGenFramebuffers && gl.glBindFramebuffer &&
           gl.glDeleteFramebuffers && gl.glFramebufferTexture2D && gl.glFramebufferRenderbuffer &&
           gl.glCheckFramebufferStatus && gl.glGenRenderbuffers && gl.glBindRenderbuffer &&
           gl.glRenderbufferStorage && gl.glRenderbufferStorageMultisample &&
           gl.glDeleteRenderbuffers;
}

void active_unit(const VYK_Renderer_OpenGL_Func& gl, size_t unit)
{
    gl.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

// Refused before anything is released or made: the GL would refuse such a side only with an
// error left behind, after the target's old textures were gone.
bool target_sides_allowed(RendererOpenGL& renderer, const GpuRenderTarget& target, int width,
                          int height)
{
    const int limit = gl_int(GL_MAX_TEXTURE_SIZE);
    if (width >= 0 && height >= 0 && (limit <= 0 || (width <= limit && height <= limit)))
        return true;
    renderer.tracef_error("GPU render target %d - %d x %d texels: a side below 0 or past the %d "
                          "the GL takes",
                          target.getid(), width, height, limit);
    return false;
}

// A depth texel: GL_DEPTH_COMPONENT32 of the depth textures, and what the render buffers of
// GL_DEPTH_COMPONENT take.
constexpr uint64_t DEPTH_TEXEL_BYTES = 4;

// What a target's attachments hold: colour images (attachments, layers or faces) of one texel
// size and depth images, all of the target's sides and samples.
struct TargetImages {
    uint64_t colour;
    uint64_t colour_texel_bytes;
    uint64_t depth;
};

// Refused before anything is released or made, as the sides are: one line naming the target,
// its attachments' bytes and the limit.
bool target_bytes_allowed(const GpuRenderTarget& target, int width, int height, int samples,
                          const TargetImages& images)
{
    const uint64_t w = static_cast<uint64_t>(std::max(width, 0));
    const uint64_t h = static_cast<uint64_t>(std::max(height, 0));
    const uint64_t per_texel = static_cast<uint64_t>(std::max(samples, 1));
    TextureMemoryPlan plan;
    if (images.colour > 0)
        plan.add(images.colour, w, h, images.colour_texel_bytes, per_texel, false);
    if (images.depth > 0)
        plan.add(images.depth, w, h, DEPTH_TEXEL_BYTES, per_texel, false);
    if (plan.fits())
        return true;
    char subject[64];
    snprintf(subject, sizeof subject, "GPU render target %d", target.getid());
    return plan.allowed(subject, "render target", "a render target");
}

}  // namespace

// ---- Record, framebuffer and completion ----

void RendererOpenGL::_gpu_render_target_restart(GpuRenderTarget* target, unsigned int gl_target,
                                                int width, int height, PIXEL_FORMAT format,
                                                bool linear_filtering, bool clamp_addressing)
{
    gpu_render_target_release(nullptr, target);
    _gpu_render_target_init_data(target);
    target->api.gl_target = gl_target;
    target->api.is_rectangle = gl_target == GL_TEXTURE_RECTANGLE;
    target->width = width;
    target->height = height;
    target->pixel_format = format;
    target->linear_filtering = linear_filtering;
    target->clamp_addressing = clamp_addressing;
}

bool RendererOpenGL::_gpu_render_target_init_data(GpuRenderTarget* target)
{
    if (!target)
        return false;
    const size_t num_layers = target->api.num_layers;
    target->num_color_targets = 0;
    target->api = GpuRenderTarget::ApiObjects();
    GpuRenderTarget::ApiObjects& api = target->api;
    api.num_layers = num_layers;
    api.gl_target = GL_TEXTURE_2D;
    api.color_filter = GL_NEAREST;
    api.color_wrap = GL_CLAMP;
    api.color_internal_format = GL_RGBA;
    api.color_format = GL_RGBA;
    api.color_type = GL_UNSIGNED_BYTE;
    api.depth_internal_format = GL_DEPTH_COMPONENT32;
    api.depth_filter = GL_NEAREST;
    api.depth_wrap = GL_CLAMP;
    return true;
}

bool RendererOpenGL::_gpu_render_target_create_fbo(GpuRenderTarget* target)
{
    if (!target || !gl_->func.glGenFramebuffers)
        return false;
    gl_->func.glGenFramebuffers(1, &target->api.fbo);
    return true;
}

namespace {

// Reads the status of the framebuffer bound now and reports anything but complete (with the
// status as at least four hexadecimal digits); the render-buffer set-up adds the plug-in's
// prefix once more, as its message always had.
bool framebuffer_complete(RendererOpenGL& renderer, const VYK_Renderer_OpenGL_Func& gl,
                          const char* error_text, bool prefixed)
{
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    char text[128];
    snprintf(text, sizeof text, "%s: %.4X", error_text, status);
    if (prefixed)
        renderer.tracef_error("[OpenGL] %s", text);
    else
        renderer.tracef_error("%s", text);
    return false;
}

// The end of a texture set-up: the framebuffer's status, then the target and the texture
// unbound, with unit 0 recorded as empty again.
bool finish_texture_setup(RendererOpenGL& renderer, RendererOpenGLState& state, GpuRenderTarget* target,
                          GLenum gl_target, const char* error_text)
{
    const bool complete = framebuffer_complete(renderer, state.func, error_text, false);
    renderer.gpu_render_target_unbind(target);
    glBindTexture(gl_target, 0);
    if (!state.ctx.texture_units.empty())
        state.ctx.texture_units[0] = 0;
    return complete;
}

}  // namespace

// ---- Set-up: 2D, rectangle and multisampled 2D ----

bool RendererOpenGL::gpu_render_target_initialize_2d(RendererGpu*, GpuRenderTarget* target, int width,
                                                     int height, PIXEL_FORMAT format,
                                                     size_t num_color_targets,
                                                     bool depth_as_render_buffer,
                                                     bool linear_filtering, bool clamp_addressing,
                                                     int samples)
{
    if (!target)
        return false;
    target->samples = samples;
    const GLenum gl_target = multisampled(samples) ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    return _gpu_render_target_initialize(target, gl_target, width, height, format, num_color_targets,
                                         depth_as_render_buffer, linear_filtering, clamp_addressing,
                                         samples);
}

bool RendererOpenGL::gpu_render_target_initialize_rect(RendererGpu*, GpuRenderTarget* target,
                                                       int width, int height, PIXEL_FORMAT format,
                                                       size_t num_color_targets,
                                                       bool depth_as_render_buffer,
                                                       bool linear_filtering,
                                                       bool clamp_addressing, int samples)
{
    if (!target)
        return false;
    // The GL has no multisampled rectangle texture: refused before anything is made.
    if (multisampled(samples)) {
        tracef_error("GPU render target %d - rectangle targets cannot be multisampled (%d samples)",
                     target->getid(), samples);
        return false;
    }
    return _gpu_render_target_initialize(target, GL_TEXTURE_RECTANGLE, width, height, format,
                                         num_color_targets, depth_as_render_buffer,
                                         linear_filtering, clamp_addressing, samples);
}

bool RendererOpenGL::_gpu_render_target_initialize(GpuRenderTarget* target, unsigned int gl_target,
                                                   int width, int height, PIXEL_FORMAT format,
                                                   size_t num_color_targets,
                                                   bool depth_as_render_buffer,
                                                   bool linear_filtering, bool clamp_addressing,
                                                   int samples)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    const bool ms = multisampled(samples);
    if (!target || !has_framebuffer_objects(gl) || (ms && !gl.glTexImage2DMultisample) ||
        !target_sides_allowed(*this, *target, width, height))
        return false;
    const size_t colours = std::min(num_color_targets, max_color_attachments());
    if (!target_bytes_allowed(*target, width, height, samples,
                              {colours, color_format(format, false).texel_bytes, 1}))
        return false;
    _gpu_render_target_restart(target, gl_target, width, height, format, linear_filtering,
                               clamp_addressing);
    GpuRenderTarget::ApiObjects& api = target->api;
    target->depth_as_render_buffer = depth_as_render_buffer;
    target->samples = samples;
    target->num_color_targets = colours;

    const ColorFormat colors = record_color_format(api, format, false);
    const GLenum filter = filter_of(linear_filtering, samples);
    api.color_filter = filter;
    api.color_wrap = clamp_addressing ? GL_CLAMP_TO_EDGE : GL_REPEAT;

    // Each colour texture on a unit of its own, so that none replaces another's binding.
    for (size_t i = 0; i < target->num_color_targets; ++i) {
        active_unit(gl, i);
        glGenTextures(1, &api.color_textures[i]);
        glBindTexture(gl_target, api.color_textures[i]);
        if (ms) {
            // Multisampled textures take no sampler state: the GL would only raise errors.
            glTexParameteri(gl_target, GL_TEXTURE_BASE_LEVEL, 0);
            glTexParameteri(gl_target, GL_TEXTURE_MAX_LEVEL, 0);
            gl.glTexImage2DMultisample(gl_target, samples, colors.internal_format, width, height,
                                       FIXED_SAMPLE_LOCATIONS);
        } else {
            set_filter(gl_target, filter);
            set_wrap(gl_target, api.color_wrap, false);
            glTexImage2D(gl_target, 0, static_cast<GLint>(colors.internal_format), width, height, 0,
                         colors.format, colors.type, nullptr);
        }
    }
    if (target->num_color_targets > 0)
        glBindTexture(gl_target, 0);
    api.array_texture = api.color_textures[0];

    if (depth_as_render_buffer) {
        api.depth_render_buffer = new_render_buffer(gl, GL_DEPTH_COMPONENT, width, height, samples);
    } else {
        glGenTextures(1, &api.depth_texture);
        glBindTexture(gl_target, api.depth_texture);
        glTexParameteri(gl_target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(gl_target, GL_TEXTURE_MAX_LEVEL, 0);
        api.depth_filter = filter;
        api.depth_wrap = GL_CLAMP_TO_EDGE;
        api.depth_internal_format = GL_DEPTH_COMPONENT32;
        if (ms) {
            gl.glTexImage2DMultisample(gl_target, samples, GL_DEPTH_COMPONENT32, width, height,
                                       FIXED_SAMPLE_LOCATIONS);
        } else {
            set_filter(gl_target, filter);
            set_wrap(gl_target, api.depth_wrap, false);
            alloc_depth_texture_2d(gl_target, width, height);
        }
        glBindTexture(gl_target, 0);
    }

    gpu_render_target_bind(target);
    for (size_t i = 0; i < target->num_color_targets; ++i)
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i),
                                  gl_target, api.color_textures[i], 0);
    set_draw_buffers(gl, target->num_color_targets);
    if (api.depth_render_buffer)
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     api.depth_render_buffer);
    else
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, gl_target, api.depth_texture, 0);

    return finish_texture_setup(*this, *gl_, target, gl_target, FBO_ERROR);
}

// ---- Set-up: render buffers only ----

bool RendererOpenGL::gpu_render_target_initialize_rb(RendererGpu*, GpuRenderTarget* target, int width,
                                                     int height, PIXEL_FORMAT format, bool with_color,
                                                     size_t num_color_targets, bool with_depth,
                                                     int samples)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!target || !has_framebuffer_objects(gl) ||
        !target_sides_allowed(*this, *target, width, height))
        return false;
    const int kept_samples = std::min(samples, gl_int(GL_MAX_SAMPLES));
    const size_t colours = with_color ? std::min(num_color_targets, max_color_attachments()) : 0;
    if (!target_bytes_allowed(*target, width, height, kept_samples,
                              {colours, color_format(format, false).texel_bytes,
                               with_depth ? 1u : 0u}))
        return false;
    gpu_render_target_release(nullptr, target);
    _gpu_render_target_init_data(target);
    GpuRenderTarget::ApiObjects& api = target->api;
    target->width = width;
    target->height = height;
    target->pixel_format = format;
    target->depth_as_render_buffer = with_depth;
    api.color_internal_format = color_format(format, false).render_buffer_format;
    target->samples = kept_samples;

    if (with_color) {
        api.num_color_render_buffers = colours;
        for (size_t i = 0; i < api.num_color_render_buffers; ++i)
            api.color_render_buffers[i] =
                new_render_buffer(gl, api.color_internal_format, width, height, target->samples);
    }
    if (with_depth)
        api.depth_render_buffer = new_render_buffer(gl, GL_DEPTH_COMPONENT, width, height, target->samples);

    gpu_render_target_bind(target);
    if (with_color) {
        for (size_t i = 0; i < api.num_color_render_buffers; ++i)
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i),
                                         GL_RENDERBUFFER, api.color_render_buffers[i]);
        set_draw_buffers(gl, api.num_color_render_buffers);
    }
    if (with_depth)
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     api.depth_render_buffer);

    const bool complete = framebuffer_complete(*this, gl, FBO_ERROR, true);
    gpu_render_target_unbind(target);
    return complete;
}

// ---- Set-up: 2D array ----

namespace {

// The depth attachment of cube and array targets, made on the active unit.
void make_depth_of_kind(const VYK_Renderer_OpenGL_Func& gl, GpuRenderTarget::ApiObjects& api,
                        int kind, int width, int height, GLenum filter)
{
    if (kind == DEPTH_RENDER_BUFFER) {
        api.depth_render_buffer = new_render_buffer(gl, GL_DEPTH_COMPONENT, width, height, 0);
    } else if (kind == DEPTH_TEXTURE_2D) {
        glGenTextures(1, &api.depth_texture);
        glBindTexture(GL_TEXTURE_2D, api.depth_texture);
        alloc_depth_texture_2d(GL_TEXTURE_2D, width, height);
        api.depth_filter = filter;
        api.depth_wrap = GL_CLAMP_TO_EDGE;
        set_filter(GL_TEXTURE_2D, filter);
        set_wrap(GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, false);
        set_luminance_depth_mode(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// The depth render buffer, else the 2D depth texture, at the depth attachment.
void attach_depth(const VYK_Renderer_OpenGL_Func& gl, const GpuRenderTarget::ApiObjects& api)
{
    if (api.depth_render_buffer)
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     api.depth_render_buffer);
    else if (api.depth_texture)
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, api.depth_texture, 0);
}

}  // namespace

bool RendererOpenGL::gpu_render_target_initialize_texture_2d_array(
    RendererGpu*, GpuRenderTarget* target, size_t num_layers, bool one_attachment_per_layer, int width,
    int height, PIXEL_FORMAT format, int depth_kind, bool linear_filtering, bool clamp_addressing)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!target || !has_framebuffer_objects(gl) || !gl.glTexImage3D ||
        !gl.glFramebufferTextureLayer || !target_sides_allowed(*this, *target, width, height))
        return false;

    // The limits are checked before anything is released or made: a refusal changes no GL object.
    int max_layers = 0;
    capability_get_4i("GL_MAX_ARRAY_TEXTURE_LAYERS", &max_layers, nullptr, nullptr, nullptr);
    size_t limit = static_cast<size_t>(std::max(max_layers, 0));
    if (one_attachment_per_layer && num_layers <= limit)
        limit = static_cast<size_t>(std::max(gl_int(GL_MAX_COLOR_ATTACHMENTS), 0));
    if (num_layers > limit) {
        target->api.num_layers = limit;
        k_log_warning("number of layers limited to %d", static_cast<int>(limit));
        return false;
    }
    const bool with_depth = depth_kind == DEPTH_RENDER_BUFFER || depth_kind == DEPTH_TEXTURE_2D;
    if (!target_bytes_allowed(*target, width, height, 0,
                              {num_layers, color_format(format, true).texel_bytes,
                               with_depth ? 1u : 0u}))
        return false;

    _gpu_render_target_restart(target, GL_TEXTURE_2D_ARRAY, width, height, format, linear_filtering,
                               clamp_addressing);
    GpuRenderTarget::ApiObjects& api = target->api;
    api.num_layers = num_layers;
    target->num_color_targets = one_attachment_per_layer ? num_layers : 1;
    const ColorFormat colors = record_color_format(api, format, true);
    const GLenum filter = filter_of(linear_filtering, 0);

    active_unit(gl, 0);
    glGenTextures(1, &api.array_texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, api.array_texture);
    gl.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, static_cast<GLint>(colors.internal_format), width, height,
                    static_cast<GLsizei>(num_layers), 0, colors.format, colors.type, nullptr);
    api.color_filter = filter;
    api.color_wrap = clamp_addressing ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    set_filter(GL_TEXTURE_2D_ARRAY, filter);
    set_wrap(GL_TEXTURE_2D_ARRAY, api.color_wrap, false);

    // An array target has no depth cube map.
    make_depth_of_kind(gl, api, depth_kind, width, height, filter);

    gpu_render_target_bind(target);
    if (one_attachment_per_layer) {
        for (size_t i = 0; i < num_layers; ++i)
            gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i),
                                         api.array_texture, 0, static_cast<GLint>(i));
        set_draw_buffers(gl, num_layers);
    } else {
        gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, api.array_texture, 0, 0);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    attach_depth(gl, api);

    return finish_texture_setup(*this, *gl_, target, GL_TEXTURE_2D_ARRAY, FBO_ERROR);
}

// ---- Set-up: cube map ----

bool RendererOpenGL::gpu_render_target_initialize_cube(RendererGpu*, GpuRenderTarget* target, int size,
                                                       PIXEL_FORMAT format, bool with_color,
                                                       int depth_kind, bool linear_filtering,
                                                       bool clamp_addressing)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!target || !has_framebuffer_objects(gl) ||
        !target_sides_allowed(*this, *target, size, size))
        return false;
    // Kept as it always was: the depth cube map and the 2D depth texture wait for an extension
    // that desktop GL does not list, so they are render buffers there.
    if ((depth_kind == DEPTH_CUBE_MAP || depth_kind == DEPTH_TEXTURE_2D) &&
        !check_gl_extension("GL_OES_depth_texture"))
        depth_kind = DEPTH_RENDER_BUFFER;
    const uint64_t depth_images = depth_kind == DEPTH_CUBE_MAP ? NUM_CUBE_FACES
                                  : depth_kind == DEPTH_NONE    ? 0
                                                                : 1;
    if (!target_bytes_allowed(*target, size, size, 0,
                              {with_color ? NUM_CUBE_FACES : 0,
                               color_format(format, false).texel_bytes, depth_images}))
        return false;
    _gpu_render_target_restart(target, GL_TEXTURE_CUBE_MAP, size, size, format, linear_filtering,
                               clamp_addressing);
    GpuRenderTarget::ApiObjects& api = target->api;
    target->num_color_targets = 1;
    const ColorFormat colors = record_color_format(api, format, false);
    const GLenum filter = filter_of(linear_filtering, 0);

    active_unit(gl, 0);
    if (with_color) {
        glGenTextures(1, &api.color_cube_texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, api.color_cube_texture);
        // Cube faces always clamp: a seam between faces is never wanted.
        set_wrap(GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE, true);
        set_filter(GL_TEXTURE_CUBE_MAP, filter);
        for (GLenum face = 0; face < NUM_CUBE_FACES; ++face)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0,
                         static_cast<GLint>(colors.internal_format), size, size, 0, colors.format,
                         colors.type, nullptr);
    }

    if (depth_kind == DEPTH_CUBE_MAP) {
        glGenTextures(1, &api.depth_cube_texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, api.depth_cube_texture);
        set_wrap(GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE, true);
        set_filter(GL_TEXTURE_CUBE_MAP, filter);
        for (GLenum face = 0; face < NUM_CUBE_FACES; ++face)
            alloc_depth_texture_2d(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, size, size);
    } else {
        make_depth_of_kind(gl, api, depth_kind, size, size, filter);
    }

    gpu_render_target_bind(target);
    if (api.color_cube_texture) {
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                                  api.color_cube_texture, 0);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (api.depth_cube_texture)
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                                  api.depth_cube_texture, 0);
    else
        attach_depth(gl, api);

    return finish_texture_setup(*this, *gl_, target, GL_TEXTURE_CUBE_MAP, FBO_ERROR);
}

// ---- Set-up: depth only ----

bool RendererOpenGL::gpu_render_target_initialize_depth_2d(RendererGpu*, GpuRenderTarget* target,
                                                           int width, int height,
                                                           bool linear_filtering,
                                                           bool clamp_addressing)
{
    return target && _gpu_render_target_initialize_depth(target, GL_TEXTURE_2D, width, height,
                                                          linear_filtering, clamp_addressing);
}

bool RendererOpenGL::gpu_render_target_initialize_depth_rect(RendererGpu*, GpuRenderTarget* target,
                                                             int width, int height,
                                                             bool linear_filtering,
                                                             bool clamp_addressing)
{
    return target && _gpu_render_target_initialize_depth(target, GL_TEXTURE_RECTANGLE, width, height,
                                                          linear_filtering, clamp_addressing);
}

bool RendererOpenGL::_gpu_render_target_initialize_depth(GpuRenderTarget* target,
                                                         unsigned int gl_target, int width,
                                                         int height, bool linear_filtering,
                                                         bool clamp_addressing)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!target || !has_framebuffer_objects(gl) ||
        !target_sides_allowed(*this, *target, width, height) ||
        !target_bytes_allowed(*target, width, height, 0, {0, 0, 1}))
        return false;
    _gpu_render_target_restart(target, gl_target, width, height, PIXEL_FORMAT_R_F32,
                               linear_filtering, clamp_addressing);
    GpuRenderTarget::ApiObjects& api = target->api;
    const GLenum filter = filter_of(linear_filtering, 0);

    active_unit(gl, 0);
    glGenTextures(1, &api.depth_texture);
    glBindTexture(gl_target, api.depth_texture);
    api.depth_filter = filter;
    api.depth_wrap = GL_CLAMP_TO_EDGE;
    set_filter(gl_target, filter);
    set_wrap(gl_target, GL_CLAMP_TO_EDGE, false);
    set_luminance_depth_mode(gl_target);
    alloc_depth_texture_2d(gl_target, width, height);

    gpu_render_target_bind(target);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, gl_target, api.depth_texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);

    return finish_texture_setup(*this, *gl_, target, gl_target, DEPTH_ONLY_FBO_ERROR);
}

// ---- Release, bind, unbind ----

bool RendererOpenGL::gpu_render_target_release(RendererGpu*, GpuRenderTarget* target)
{
    if (!target)
        return false;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    GpuRenderTarget::ApiObjects& api = target->api;
    for (GLuint& name : api.color_render_buffers)
        delete_render_buffer(gl, name);
    delete_render_buffer(gl, api.depth_render_buffer);
    // The array texture of a 2D target is only another name for colour texture 0.
    for (GLuint& name : api.color_textures) {
        if (name == api.array_texture)
            api.array_texture = 0;
        delete_texture(name);
    }
    delete_texture(api.array_texture);
    delete_texture(api.color_cube_texture);
    delete_texture(api.depth_cube_texture);
    delete_texture(api.depth_texture);
    if (api.fbo && gl.glDeleteFramebuffers)
        gl.glDeleteFramebuffers(1, &api.fbo);
    api.fbo = 0;
    return true;
}

bool RendererOpenGL::gpu_render_target_bind(GpuRenderTarget* target)
{
    if (!target || !gl_->func.glBindFramebuffer)
        return false;
    if (target->api.fbo == 0)
        _gpu_render_target_create_fbo(target);
    gl_->func.glBindFramebuffer(GL_FRAMEBUFFER, target->api.fbo);
    return true;
}

bool RendererOpenGL::gpu_render_target_unbind(GpuRenderTarget*)
{
    if (gl_->func.glBindFramebuffer)
        gl_->func.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// ---- Textures on units ----

void RendererOpenGL::gpu_render_target_bind_color_tex(GpuRenderTarget* target, int index, size_t unit)
{
    if (!target)
        return;
    const GpuRenderTarget::ApiObjects& api = target->api;
    if (api.gl_target == GL_TEXTURE_2D_ARRAY)
        texture_activate_rt_2d_array(api.array_texture, unit);
    else if (multisampled(target->samples))
        texture_activate_rt_ms(target->gl_get_color_texture(static_cast<size_t>(index)), unit);
    else
        texture_activate_rt(target->gl_get_color_texture(static_cast<size_t>(index)), unit);
}

void RendererOpenGL::gpu_render_target_bind_depth_tex(GpuRenderTarget* target, size_t unit)
{
    if (!target)
        return;
    if (multisampled(target->samples))
        texture_activate_rt_ms(target->gl_get_depth_texture(), unit);
    else
        texture_activate_rt(target->gl_get_depth_texture(), unit);
}

void RendererOpenGL::gpu_render_target_bind_color_cubemap(GpuRenderTarget* target, size_t unit)
{
    if (target)
        texture_activate_cube_rt(target->gl_get_color_cube_texture(), unit);
}

void RendererOpenGL::gpu_render_target_bind_depth_cubemap(GpuRenderTarget* target, size_t unit)
{
    if (target)
        texture_activate_cube_rt(target->gl_get_depth_cube_texture(), unit);
}

// ---- Layer and face drawn into ----

bool RendererOpenGL::gpu_render_target_texture_2d_array_set_draw_layer(GpuRenderTarget* target,
                                                                       size_t layer)
{
    int max_layers = 0;
    capability_get_4i("GL_MAX_ARRAY_TEXTURE_LAYERS", &max_layers, nullptr, nullptr, nullptr);
    if (!target || !target->api.array_texture || !gl_->func.glFramebufferTextureLayer ||
        layer >= static_cast<size_t>(std::max(max_layers, 0)))
        return false;
    gl_->func.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target->api.array_texture,
                                        0, static_cast<GLint>(layer));
    return true;
}

bool RendererOpenGL::gpu_render_target_cubemap_set_draw_face(GpuRenderTarget* target,
                                                             CUBEMAP_FACE face)
{
    if (!target || !gl_->func.glFramebufferTexture2D)
        return false;
    const GLenum gl_face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
    const GpuRenderTarget::ApiObjects& api = target->api;
    if (api.color_cube_texture)
        gl_->func.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, gl_face,
                                         api.color_cube_texture, 0);
    if (api.depth_cube_texture)
        gl_->func.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, gl_face,
                                         api.depth_cube_texture, 0);
    return true;
}

// ---- Clears ----

bool RendererOpenGL::gpu_render_target_clear_color_buffer(GpuRenderTarget*, int draw_buffer, float r,
                                                          float g, float b, float a)
{
    if (!gl_->func.glClearBufferfv)
        return false;
    const GLfloat color[4] = {r, g, b, a};
    gl_->func.glClearBufferfv(GL_COLOR, draw_buffer, color);
    return true;
}

bool RendererOpenGL::gpu_render_target_clear_depth_buffer(GpuRenderTarget*, float depth)
{
    if (!gl_->func.glClearBufferfv)
        return false;
    gl_->func.glClearBufferfv(GL_DEPTH, 0, &depth);
    return true;
}

// ---- Resize ----

namespace {

// What a resize makes anew: the colour render buffers or textures and the depth, at the kind's
// own texel sizes (the array and cube targets keep their sides).
TargetImages resized_images(const GpuRenderTarget& target)
{
    const GpuRenderTarget::ApiObjects& api = target.api;
    uint64_t colour = 0;
    for (size_t i = 0; i < GpuRenderTarget::MAX_COLOR_TARGETS; ++i)
        colour += (i < api.num_color_render_buffers && api.color_render_buffers[i]) ||
                  (i < target.num_color_targets && api.color_textures[i]);
    const uint64_t depth = api.depth_render_buffer || api.depth_texture ? 1 : 0;
    return {colour, color_format(target.pixel_format, false).texel_bytes, depth};
}

}  // namespace

bool RendererOpenGL::gpu_render_target_resize(GpuRenderTarget* target, int width, int height)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!target || !target_sides_allowed(*this, *target, width, height) ||
        !target_bytes_allowed(*target, width, height, target->samples, resized_images(*target)))
        return false;
    target->width = width;
    target->height = height;
    GpuRenderTarget::ApiObjects& api = target->api;
    const int samples = target->samples;

    if (gl.glBindRenderbuffer && gl.glRenderbufferStorage && gl.glRenderbufferStorageMultisample) {
        for (size_t i = 0; i < api.num_color_render_buffers && i < GpuRenderTarget::MAX_COLOR_TARGETS; ++i) {
            if (!api.color_render_buffers[i])
                continue;
            gl.glBindRenderbuffer(GL_RENDERBUFFER, api.color_render_buffers[i]);
            render_buffer_storage(gl, api.color_internal_format, width, height, samples);
        }
        if (api.depth_render_buffer) {
            gl.glBindRenderbuffer(GL_RENDERBUFFER, api.depth_render_buffer);
            render_buffer_storage(gl, GL_DEPTH_COMPONENT, width, height, samples);
        }
    }

    const size_t num_textures = std::min(target->num_color_targets, GpuRenderTarget::MAX_COLOR_TARGETS);
    if (multisampled(samples)) {
        if (!gl.glTexImage2DMultisample)
            return true;
        for (size_t i = 0; i < num_textures; ++i) {
            if (!api.color_textures[i])
                continue;
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, api.color_textures[i]);
            gl.glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, api.color_internal_format,
                                       width, height, FIXED_SAMPLE_LOCATIONS);
        }
        if (api.depth_texture) {
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, api.depth_texture);
            gl.glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, api.depth_internal_format,
                                       width, height, FIXED_SAMPLE_LOCATIONS);
        }
        return true;
    }

    const GLenum texture_target = api.is_rectangle ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
    for (size_t i = 0; i < num_textures; ++i) {
        if (!api.color_textures[i])
            continue;
        glBindTexture(texture_target, api.color_textures[i]);
        glTexImage2D(texture_target, 0, static_cast<GLint>(api.color_internal_format), width, height, 0,
                     api.color_format, api.color_type, nullptr);
    }
    if (api.depth_texture) {
        glBindTexture(texture_target, api.depth_texture);
        glTexImage2D(texture_target, 0, static_cast<GLint>(api.depth_internal_format), width, height,
                     0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    }
    return true;
}

// ---- Colour read-back ----

namespace {

// Only colour texture 0 of a single-sampled 2D target can be read as a 2D texture; the other
// kinds have none (or one of another texture kind), and integer texels do not convert to bytes.
bool readable_as_bytes(const GpuRenderTarget& target)
{
    return target.api.gl_target == GL_TEXTURE_2D && !multisampled(target.samples) &&
           target.api.array_texture != 0 && !is_integer_format(target.pixel_format);
}

bool read_color_texture(const GpuRenderTarget* target, unsigned char* pixels, GLenum format)
{
    if (!target || !pixels || !readable_as_bytes(*target))
        return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, target->api.array_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels);
    return true;
}

}  // namespace

bool RendererOpenGL::gpu_render_target_read_color_pixmap_rgb_u8(GpuRenderTarget* target,
                                                                unsigned char* pixels)
{
    return read_color_texture(target, pixels, GL_RGB);
}

bool RendererOpenGL::gpu_render_target_read_color_pixmap_rgba_u8(GpuRenderTarget* target,
                                                                 unsigned char* pixels)
{
    return read_color_texture(target, pixels, GL_RGBA);
}

// ---- Post-process ----

bool RendererOpenGL::gpu_render_target_apply_cmaa_intel()
{
    if (!gl_->func.glApplyFramebufferAttachmentCMAAINTEL)
        return false;
    gl_->func.glApplyFramebufferAttachmentCMAAINTEL();
    return true;
}

}  // namespace vyk
