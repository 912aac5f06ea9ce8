// Texture units and sampler state on the GL: binding textures (a TextureData or a bare name
// such as a render target's attachment) to units, with the renderer's record of what it bound
// on each; unbinding and resetting units; image bindings for shader load and store; the
// fixed-function texture enables; and a texture's filtering, addressing and anisotropy.
#include <cstddef>

#include "core/gpu/data_access_type.h"
#include "core/gpu/pixel_format.h"
#include "core/gpu/sampler_addressing_mode.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture_data.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// ---- GL values of the engine's codes ----

// By TEXTURE_TYPE; any other type is 2D.
GLenum target_of_type(int type)
{
    static const GLenum targets[] = {
        GL_TEXTURE_2D,              // 0: no type
        GL_TEXTURE_1D,              // 1
        GL_TEXTURE_2D,              // 2
        GL_TEXTURE_3D,              // 3
        GL_TEXTURE_CUBE_MAP,        // 4
        GL_TEXTURE_2D_MULTISAMPLE,  // 5
        GL_TEXTURE_RECTANGLE,       // 6
        GL_TEXTURE_2D_ARRAY,        // 7
    };
    if (type < 0 || type >= static_cast<int>(sizeof targets / sizeof targets[0]))
        return GL_TEXTURE_2D;
    return targets[type];
}

struct Filters {
    GLint mag;
    GLint min;
    GLint min_with_mipmaps;
};

// Bilinear stands for every mode other than nearest and trilinear.
Filters filters_of(SAMPLER_FILTERING_MODE mode)
{
    switch (mode) {
    case SAMPLER_FILTERING_MODE_NEAREST: return {GL_NEAREST, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST};
    case SAMPLER_FILTERING_MODE_TRILINEAR: return {GL_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
    default: return {GL_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST};
    }
}

// Clamp to edge stands for every unknown mode, 0 included.
GLint wrap_of(SAMPLER_ADDRESSING_MODE mode)
{
    switch (mode) {
    case SAMPLER_ADDRESSING_MODE_REPEAT: return GL_REPEAT;
    case SAMPLER_ADDRESSING_MODE_MIRRORED_REPEAT: return GL_MIRRORED_REPEAT;
    case SAMPLER_ADDRESSING_MODE_CLAMP_TO_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_CLAMP_TO_EDGE;
    }
}

GLenum access_of(DATA_ACCESS_TYPE access)
{
    switch (access) {
    case DATA_ACCESS_TYPE_WRITE_ONLY: return GL_WRITE_ONLY;
    case DATA_ACCESS_TYPE_READ_ONLY: return GL_READ_ONLY;
    default: return GL_READ_WRITE;
    }
}

// 0 for codes that no image format holds (three components, 16-bit floats stored from float
// data): the GL would refuse the binding.
GLenum image_format_of(PIXEL_FORMAT code)
{
    switch (code) {
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8: return GL_RGBA8;
    case PIXEL_FORMAT_RGBA_F32: return GL_RGBA32F;
    case PIXEL_FORMAT_R_F32: return GL_R32F;
    case PIXEL_FORMAT_R_U8: return GL_R8;
    case PIXEL_FORMAT_RG_U8: return GL_RG8;
    default: return 0;
    }
}

// Unbinding a unit clears these, in this order.
const GLenum UNBOUND_TARGETS[] = {
    GL_TEXTURE_1D, GL_TEXTURE_2D,       GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_MULTISAMPLE,
    GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE};

// Resetting a unit clears these, in this order, and switches off the fixed-function enable of
// those that have one (2D arrays have none: the GL would refuse the call).
const struct {
    GLenum target;
    bool has_enable;
} RESET_TARGETS[] = {{GL_TEXTURE_1D, true}, {GL_TEXTURE_2D, true},       {GL_TEXTURE_2D_ARRAY, false},
                     {GL_TEXTURE_3D, true}, {GL_TEXTURE_CUBE_MAP, true}, {GL_TEXTURE_RECTANGLE, true}};

GLint gl_int(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The units whose fixed-function enables and texture-coordinate arrays exist: none on a core
// context (it lacks the legacy entry points), where those calls would only raise errors.
size_t fixed_function_units(const RendererOpenGLState& gl)
{
    if (!gl.func.glClientActiveTexture)
        return 0;
    const GLint units = gl_int(GL_MAX_TEXTURE_UNITS);
    const GLint coords = gl_int(GL_MAX_TEXTURE_COORDS);
    return static_cast<size_t>(units < coords ? units : coords);
}

// Nothing on a core context, which has no fixed-function enables.
void set_fixed_function_enable(const RendererOpenGLState& gl, GLenum target, bool on)
{
    if (!gl.func.glClientActiveTexture)
        return;
    if (on)
        glEnable(target);
    else
        glDisable(target);
}

// Records and binds the name on the unit, which becomes the active one.
bool bind_on_unit(RendererOpenGLState& gl, GLenum target, unsigned int name, size_t unit)
{
    if (unit >= gl.ctx.texture_units.size() || name == 0 || !gl.func.glActiveTexture)
        return false;
    gl.ctx.active_texture_unit = unit;
    gl.ctx.texture_units[unit] = name;
    gl.func.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(target, name);
    return true;
}

}  // namespace

unsigned int RendererOpenGL::_get_gl_texture_target(TextureData* data)
{
    return data ? target_of_type(data->type) : GL_TEXTURE_2D;
}

// ---- Binding ----

bool RendererOpenGL::texture_bind(TextureData* data, size_t unit)
{
    if (data)
        return bind_on_unit(*gl_, _get_gl_texture_target(data), data->opengl_texture_id, unit);
    if (unit >= gl_->ctx.texture_units.size() || !gl_->func.glActiveTexture)
        return false;
    gl_->ctx.active_texture_unit = unit;
    gl_->ctx.texture_units[unit] = 0;
    gl_->func.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    for (GLenum target : UNBOUND_TARGETS)
        glBindTexture(target, 0);
    return true;
}

bool RendererOpenGL::texture_activate(TextureData* data, size_t unit) { return texture_bind(data, unit); }

bool RendererOpenGL::texture_activate_cube_rt(unsigned int gl_name, size_t unit)
{
    return bind_on_unit(*gl_, GL_TEXTURE_CUBE_MAP, gl_name, unit);
}

bool RendererOpenGL::texture_activate_rt(unsigned int gl_name, size_t unit)
{
    return bind_on_unit(*gl_, GL_TEXTURE_2D, gl_name, unit);
}

bool RendererOpenGL::texture_activate_rt_ms(unsigned int gl_name, size_t unit)
{
    return bind_on_unit(*gl_, GL_TEXTURE_2D_MULTISAMPLE, gl_name, unit);
}

bool RendererOpenGL::texture_activate_rect_rt(unsigned int gl_name, size_t unit)
{
    return bind_on_unit(*gl_, GL_TEXTURE_RECTANGLE, gl_name, unit);
}

bool RendererOpenGL::texture_activate_rt_2d_array(unsigned int gl_name, size_t unit)
{
    return bind_on_unit(*gl_, GL_TEXTURE_2D_ARRAY, gl_name, unit);
}

void RendererOpenGL::_gl_texture_bind(unsigned int target, unsigned int gl_name, size_t unit)
{
    if (!gl_->func.glActiveTexture)
        return;
    gl_->func.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(target, gl_name);
}

void RendererOpenGL::gl_texture_2d_bind(unsigned int gl_name, size_t unit)
{
    _gl_texture_bind(GL_TEXTURE_2D, gl_name, unit);
}

void RendererOpenGL::gl_texture_2d_rectangle_bind(unsigned int gl_name, size_t unit)
{
    _gl_texture_bind(GL_TEXTURE_RECTANGLE, gl_name, unit);
}

void RendererOpenGL::texture_bind_gl(unsigned int gl_name, size_t /*unit*/)
{
    glBindTexture(GL_TEXTURE_2D, gl_name);
}

unsigned int RendererOpenGL::gl_texture_get_current(size_t unit)
{
    return static_cast<unsigned int>(get_active_texture_binding(unit));
}

// ---- Resets ----

bool RendererOpenGL::reset_texture_unit(size_t unit)
{
    PFNGLACTIVETEXTUREPROC active_texture = gl_->func.glActiveTexture;
    if (unit >= gl_->ctx.texture_units.size() || !active_texture)
        return false;
    const bool fixed_function = unit < fixed_function_units(*gl_);
    gl_->ctx.texture_units[unit] = 0;
    active_texture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    for (const auto& reset : RESET_TARGETS) {
        glBindTexture(reset.target, 0);
        if (fixed_function && reset.has_enable)
            glDisable(reset.target);
    }
    if (gl_->func.glBindImageTexture)
        gl_->func.glBindImageTexture(static_cast<GLuint>(unit), 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32F);
    active_texture(GL_TEXTURE0);
    gl_->ctx.active_texture_unit = 0;
    // The client unit is left on `unit`.
    if (fixed_function) {
        gl_->func.glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return true;
}

bool RendererOpenGL::reset_all_texture_units()
{
    for (size_t unit = 0; unit < gl_->ctx.texture_units.size(); ++unit)
        reset_texture_unit(unit);
    if (gl_->func.glActiveTexture)
        gl_->func.glActiveTexture(GL_TEXTURE0);
    gl_->ctx.active_texture_unit = 0;
    return true;
}

// ---- Image bindings ----

bool RendererOpenGL::image_texture_bind(TextureData* data, size_t unit, DATA_ACCESS_TYPE access)
{
    PFNGLBINDIMAGETEXTUREPROC bind_image = gl_->func.glBindImageTexture;
    if (!bind_image)
        return false;
    if (!data) {
        bind_image(static_cast<GLuint>(unit), 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_R32F);
        return true;
    }
    const GLenum format = image_format_of(data->get_pixel_format());
    if (unit >= gl_->ctx.texture_units.size() || !data->opengl_texture_id || !format)
        return false;
    bind_image(static_cast<GLuint>(unit), data->opengl_texture_id, 0, GL_FALSE, 0, access_of(access), format);
    return true;
}

// ---- Fixed-function enables ----

void RendererOpenGL::set_texture1d_state(bool on) { set_fixed_function_enable(*gl_, GL_TEXTURE_1D, on); }
void RendererOpenGL::set_texture2d_state(bool on) { set_fixed_function_enable(*gl_, GL_TEXTURE_2D, on); }
void RendererOpenGL::set_texture3d_state(bool on) { set_fixed_function_enable(*gl_, GL_TEXTURE_3D, on); }
void RendererOpenGL::set_texture_cube_state(bool on)
{
    set_fixed_function_enable(*gl_, GL_TEXTURE_CUBE_MAP, on);
}

void RendererOpenGL::set_texture_state(TextureData* data, bool on)
{
    set_fixed_function_enable(*gl_, _get_gl_texture_target(data), on);
}

// ---- Sampler state ----

void RendererOpenGL::set_texture_filtering_mode(TextureData* data, SAMPLER_FILTERING_MODE mode)
{
    if (!data)
        return;
    const GLenum target = _get_gl_texture_target(data);
    const Filters filters = filters_of(mode);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filters.mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    data->mipmap_max_level > 0 ? filters.min_with_mipmaps : filters.min);
}

void RendererOpenGL::set_texture_anisotropy(TextureData* data, float level)
{
    const float maximum = get_max_texture_anisotropy();
    if (level > maximum)
        level = maximum;
    if (level < 1.0f)
        level = 1.0f;
    glTexParameterf(_get_gl_texture_target(data), GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
}

void RendererOpenGL::set_texture_addressing_mode(TextureData* data, SAMPLER_ADDRESSING_MODE mode)
{
    const GLenum target = _get_gl_texture_target(data);
    const GLint wrap = wrap_of(mode);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace vyk
