// Textures on the GL: uploads of 1D, 2D, 2D-array and cube-map textures from a TextureData's
// CPU pixels, the sub-image updates, unloads, read-backs of 2D textures, their GPU memory
// figures, textures adopted from render targets and bare textures made for callers that own
// them. One table says how each PIXEL_FORMAT code goes to the GL, another which compression
// format a texture may name. Then the texture units and sampler state: binding textures (a
// TextureData or a bare name such as a render target's attachment) to units, with the
// renderer's record of what it bound on each; unbinding and resetting units; image bindings for
// shader load and store; the fixed-function texture enables; and a texture's filtering,
// addressing and anisotropy.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/data_access_type.h"
#include "core/gpu/image.h"
#include "core/gpu/sampler_addressing_mode.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture_data.h"
#include "core/renderer_gl/gl_state_reads.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// ---- How a PIXEL_FORMAT code goes to the GL ----

enum PixelSource { SOURCE_NONE, SOURCE_U8, SOURCE_F32 };

struct TextureFormat {
    // Internal formats: of 2D and 2D-array uploads, of 1D and cube-map uploads, and of the
    // creation helpers' bare textures.
    GLint internal_2d;
    GLint internal_1d_cube;
    GLint internal_created;
    GLenum pixel_format;
    GLenum pixel_type;
    // Which CPU pixels are sent.
    PixelSource source;
    // False: 1D and cube loads allocate storage only, and their updates send nothing.
    bool sent_by_1d_cube;
    // The layout's generic compressed format; 0: never compressed.
    GLint generic_compressed;
    // The creation helper's compressed format when the GL has S3TC.
    GLint created_s3tc;
    // CPU bytes per texel, the float size for the 16-bit float codes: the GPU memory figure.
    uint32_t gpu_size_per_texel;
};

// Codes outside the table: storage only.
const TextureFormat OTHER_FORMAT = {
    GL_RGBA, GL_RGBA8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, SOURCE_NONE, false, 0, 0, 0,
};

// Indexed by code; code 0 has no layout.
const TextureFormat TEXTURE_FORMATS[] = {
    OTHER_FORMAT,
    {GL_RGB, GL_RGBA8, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, SOURCE_U8, true, GL_COMPRESSED_RGB,
     GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 3},
    {GL_RGB, GL_RGBA8, GL_RGB, GL_BGR, GL_UNSIGNED_BYTE, SOURCE_U8, true, GL_COMPRESSED_RGB,
     GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 3},
    {GL_RGBA, GL_RGBA8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, SOURCE_U8, true, GL_COMPRESSED_RGBA,
     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4},
    {GL_RGBA, GL_RGBA8, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, SOURCE_U8, true, GL_COMPRESSED_RGBA,
     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4},
    {GL_RGB32F, GL_RGB32F, GL_RGB32F, GL_RGB, GL_FLOAT, SOURCE_F32, true, 0, 0, 12},
    {GL_RGBA32F, GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, SOURCE_F32, true, 0, 0, 16},
    {GL_R32F, GL_R32F, GL_R32F, GL_RED, GL_FLOAT, SOURCE_F32, true, 0, 0, 4},
    {GL_RGB16F, GL_RGB16F, GL_RGB16F, GL_RGB, GL_FLOAT, SOURCE_F32, true, 0, 0, 12},
    {GL_RGBA16F, GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_FLOAT, SOURCE_F32, true, 0, 0, 16},
    {GL_R16F, GL_R16F, GL_R16F, GL_RED, GL_FLOAT, SOURCE_F32, true, 0, 0, 4},
    {GL_RED, GL_RGBA8, GL_RED, GL_RED, GL_UNSIGNED_BYTE, SOURCE_U8, false, GL_COMPRESSED_RED,
     GL_COMPRESSED_RED, 1},
    {GL_RG, GL_RGBA8, GL_RG, GL_RG, GL_UNSIGNED_BYTE, SOURCE_U8, false, GL_COMPRESSED_RG, GL_COMPRESSED_RG,
     2},
};

const TextureFormat& format_of(PIXEL_FORMAT code)
{
    const int index = static_cast<int>(code);
    if (index <= 0 || index >= static_cast<int>(sizeof TEXTURE_FORMATS / sizeof TEXTURE_FORMATS[0]))
        return OTHER_FORMAT;
    return TEXTURE_FORMATS[index];
}

const void* pixels_of(const TextureFormat& format, const Image& image)
{
    switch (format.source) {
    case SOURCE_U8: return image.get_u8_ptr();
    case SOURCE_F32: return image.get_f32_ptr();
    default: return nullptr;
    }
}

// The pixels of a 1D or 2D texture (its image, or its first layer).
const void* pixels_of(const TextureFormat& format, const TextureData& data)
{
    switch (format.source) {
    case SOURCE_U8: return data.get_pixmap_u8_ptr();
    case SOURCE_F32: return data.get_pixmap_f32_ptr();
    default: return nullptr;
    }
}

// ---- Compression formats a texture may name ----

enum CompressionNeed { ALWAYS, NEEDS_S3TC, NEEDS_RGTC };

struct CompressionName {
    const char* name;
    GLint internal_format;
    CompressionNeed need;
};

// Compared whole and case-sensitively, in this order.
const CompressionName COMPRESSION_NAMES[] = {
    {"COMPRESSED_RED", GL_COMPRESSED_RED, ALWAYS},
    {"COMPRESSED_RG", GL_COMPRESSED_RG, ALWAYS},
    {"COMPRESSED_RGB", GL_COMPRESSED_RGB, ALWAYS},
    {"COMPRESSED_RGBA", GL_COMPRESSED_RGBA, ALWAYS},
    {"RGB_S3TC_DXT1", GL_COMPRESSED_RGB_S3TC_DXT1_EXT, NEEDS_S3TC},
    {"RGBA_S3TC_DXT1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, NEEDS_S3TC},
    {"RGBA_S3TC_DXT3", GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, NEEDS_S3TC},
    {"RGBA_S3TC_DXT5", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, NEEDS_S3TC},
    {"RED_RGTC1", GL_COMPRESSED_RED_RGTC1, NEEDS_RGTC},
    {"SIGNED_RED_RGTC1", GL_COMPRESSED_SIGNED_RED_RGTC1, NEEDS_RGTC},
    {"RED_GREEN_RGTC2", GL_COMPRESSED_RG_RGTC2, NEEDS_RGTC},
    {"SIGNED_RED_GREEN_RGTC2", GL_COMPRESSED_SIGNED_RG_RGTC2, NEEDS_RGTC},
};

// -1 (unknown) is settled once, from the extension list.
bool extension_supported(RendererOpenGL& renderer, int* flag, const char* extension)
{
    if (*flag == -1)
        *flag = renderer.check_gl_extension(extension) ? 1 : 0;
    return *flag == 1;
}

// ---- Small GL helpers ----

// 1D rows and cube faces use this shorter rule: never 8.
GLint short_alignment(uint64_t width)
{
    if (width % 4 == 0)
        return 4;
    return width % 2 ? 1 : 2;
}

GLint alignment_for(uint64_t width)
{
    if (width % 8 == 0)
        return 8;
    return width % 4 == 0 ? 4 : short_alignment(width);
}

void set_mipmap_range(GLenum target, GLint base, GLint max)
{
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, base);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, max);
}

// Bound to GL_TEXTURE_2D on the active unit.
void level_size(GLint level, GLint* width, GLint* height)
{
    *width = 0;
    *height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, height);
}

bool region_inside(int x, int y, int width, int height, uint64_t image_width, uint64_t image_height)
{
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 &&
           static_cast<uint64_t>(x) + static_cast<uint64_t>(width) <= image_width &&
           static_cast<uint64_t>(y) + static_cast<uint64_t>(height) <= image_height;
}

unsigned long as_ulong(uint64_t value) { return static_cast<unsigned long>(value); }

// ---- Loads: the checks come first, so that a refused load makes no GL name ----

struct LoadTarget {
    size_t unit;
    GLenum target;
};

// The unit a load makes active: the one asked for, or the last one. False without units.
bool load_unit(const RendererOpenGLState& gl, size_t unit, size_t* used)
{
    const size_t count = gl.ctx.texture_units.size();
    if (count == 0)
        return false;
    *used = std::min(unit, count - 1);
    return true;
}

// Makes the unit active, gives the data a new name bound to the target and records it. A name
// left by an earlier load that did not finish is deleted first; an adopted one is not ours.
void make_texture(RendererOpenGLState& gl, TextureData* data, const LoadTarget& where, int renderer_id)
{
    if (data->opengl_texture_id && !data->opengl_texture_id_adopted)
        glDeleteTextures(1, &data->opengl_texture_id);
    gl.func.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + where.unit));
    glGenTextures(1, &data->opengl_texture_id);
    data->opengl_texture_id_adopted = false;
    glBindTexture(where.target, data->opengl_texture_id);
    gl.ctx.texture_units[where.unit] = data->opengl_texture_id;
    data->renderer_id = renderer_id;
}

// The 1D and cube loads' new texture, with the anisotropy set straight on the target; false
// when the context has no units to load on.
bool make_texture_with_anisotropy(RendererOpenGLState& gl, TextureData* data, GLenum target, size_t unit,
                                  int renderer_id)
{
    LoadTarget where = {0, target};
    if (!gl.func.glActiveTexture || !load_unit(gl, unit, &where.unit))
        return false;
    make_texture(gl, data, where, renderer_id);
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, data->anisotropy);
    return true;
}

// The 2D mipmap levels: with `gen_mipmaps`, from the base level to the last (-1: the level
// count) built from level 0; without, level 0 alone. Loads also turn the filtering trilinear.
void apply_mipmap_levels(RendererOpenGLState& gl, TextureData* data, bool trilinear)
{
    if (data->gen_mipmaps) {
        if (data->mipmap_max_level == -1)
            data->mipmap_max_level = data->get_max_number_of_mipmaps();
        set_mipmap_range(GL_TEXTURE_2D, data->mipmap_base_level, data->mipmap_max_level);
        gl.func.glGenerateMipmap(GL_TEXTURE_2D);
        if (trilinear)
            data->filtering_mode = SAMPLER_FILTERING_MODE_TRILINEAR;
    } else {
        data->mipmap_base_level = 0;
        data->mipmap_max_level = 0;
        set_mipmap_range(GL_TEXTURE_2D, 0, 0);
    }
}

void mark_loaded(TextureData* data)
{
    data->set_loaded_in_gpu_memory_state(true);
    data->gpu_update_needed = false;
}

// The internal format of a 2D or 2D-array upload: the named compression format, else the
// layout's generic one, when the texture asks for compression and its code can be compressed.
GLint upload_internal_format(RendererOpenGL& renderer, RendererOpenGLState& gl, const TextureData& data,
                             const TextureFormat& format)
{
    GLint chosen = 0;
    if (data.s3tc_compression_state) {
        for (const CompressionName& row : COMPRESSION_NAMES) {
            if (strncmp(data.compression_format, row.name, sizeof data.compression_format) != 0)
                continue;
            if (row.need == ALWAYS ||
                (row.need == NEEDS_S3TC &&
                 extension_supported(renderer, &gl.s3tc_supported, "GL_EXT_texture_compression_s3tc")) ||
                (row.need == NEEDS_RGTC &&
                 extension_supported(renderer, &gl.rgtc_supported, "GL_EXT_texture_compression_rgtc")))
                chosen = row.internal_format;
            break;
        }
    }
    if (!data.gpu_compression_state || !format.generic_compressed)
        return format.internal_2d;
    return chosen ? chosen : format.generic_compressed;
}

// A face is sent at the cube's size: a face image of another size would be over-read.
const Image* cube_face(const TextureData* data, CUBEMAP_FACE face)
{
    if (!data || face < 0 || face >= TextureData::NUM_CUBEMAP_FACES)
        return nullptr;
    const Image& image = data->cubemap_images[face];
    const uint64_t size = data->get_cubemap_size();
    return image.width == size && image.height == size ? &image : nullptr;
}

// ---- Updates: into the data's own texture ----

// Scripts and the texture manager send updates without binding first: written into whatever
// the caller has bound on the active unit, the pixels would land in another texture. The
// data's texture is bound for the update and the caller's binding put back afterwards.
class BoundForUpdate {
public:
    BoundForUpdate(GLenum target, GLenum binding, GLuint name) : target_(target)
    {
        glGetIntegerv(binding, &previous_);
        glBindTexture(target, name);
    }
    ~BoundForUpdate() { glBindTexture(target_, static_cast<GLuint>(previous_)); }
    BoundForUpdate(const BoundForUpdate&) = delete;
    BoundForUpdate& operator=(const BoundForUpdate&) = delete;

private:
    GLenum target_;
    GLint previous_ = 0;
};

// ---- Read-back helpers ----

// Gives the image the size of the bound texture's level 0 (which the GL writes whole) and
// pixels, keeping pixels that already fit.
bool fit_image_to_level(TextureData* data)
{
    GLint width = 0, height = 0;
    level_size(0, &width, &height);
    if (width <= 0 || height <= 0)
        return false;
    Image& image = data->image;
    if (image.get_u8_ptr() && image.width == static_cast<uint64_t>(width) &&
        image.height == static_cast<uint64_t>(height))
        return true;
    return image.create(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 1,
                        data->get_pixel_format(), true, true);
}

bool is_rgb_u8(PIXEL_FORMAT code) { return code == PIXEL_FORMAT_RGB_U8 || code == PIXEL_FORMAT_BGR_U8; }
bool is_rgba_u8(PIXEL_FORMAT code) { return code == PIXEL_FORMAT_RGBA_U8 || code == PIXEL_FORMAT_BGRA_U8; }

// The 8-bit read-backs of a 2D texture whose format has the asked layout: binds it and sizes
// its image for level 0; the caller sets the row packing and reads.
bool bind_for_read_u8(TextureData* data, bool (*has_layout)(PIXEL_FORMAT))
{
    if (!data || data->type != TEXTURE_TYPE_2D || !has_layout(data->get_pixel_format()) ||
        !data->opengl_texture_id)
        return false;
    glBindTexture(GL_TEXTURE_2D, data->opengl_texture_id);
    return fit_image_to_level(data);
}

// ---- Adopting a render target's texture ----

bool adopt(TextureData* data, GpuRenderTarget* target, unsigned int gl_name)
{
    // A target without such a texture (a render-buffer target, an index past its colours)
    // leaves the data as it was.
    if (!data || !target || !gl_name)
        return false;
    // A texture of the data's own would be lost behind the adopted name.
    if (data->opengl_texture_id && !data->opengl_texture_id_adopted)
        glDeleteTextures(1, &data->opengl_texture_id);
    data->set_opengl_texture_id(gl_name);
    data->opengl_texture_id_adopted = true;
    data->type = TEXTURE_TYPE_2D;
    // The GPU holds the pixels: a buffer left here would not match the size recorded below.
    Image& image = data->image;
    image.set_u8_ptr(nullptr);
    image.set_f32_ptr(nullptr);
    image.create(static_cast<uint64_t>(std::max(target->width, 0)),
                 static_cast<uint64_t>(std::max(target->height, 0)), 1, target->pixel_format, false, false);
    data->set_loaded_in_gpu_memory_state(true);
    return true;
}

// ---- Units and sampler state: GL values of the engine's codes ----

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

// False, nothing sent, on a context without the fixed-function texture units.
bool set_fixed_function_enable(const RendererOpenGLState& gl, GLenum target, bool on)
{
    if (!gl.func.glClientActiveTexture)
        return false;
    if (on)
        glEnable(target);
    else
        glDisable(target);
    return true;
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

// ---- Loads ----

bool RendererOpenGL::texture_load(RendererGpu* gpu, TextureData* data, size_t unit)
{
    if (!data)
        return false;
    switch (data->type) {
    case TEXTURE_TYPE_2D: return texture_2d_load(gpu, data, unit);
    case TEXTURE_TYPE_2D_ARRAY: return texture_2d_array_load(gpu, data, unit);
    case TEXTURE_TYPE_1D: return texture_1d_load(data, unit);
    case TEXTURE_TYPE_CUBEMAP: return texture_cube_load(data, unit);
    default: return false;
    }
}

bool RendererOpenGL::texture_2d_load(RendererGpu* /*gpu*/, TextureData* data, size_t unit)
{
    if (!data || data->type != TEXTURE_TYPE_2D)
        return false;
    if (data->is_loaded_in_gpu_memory())
        return true;
    const uint64_t width = data->get_width();
    const uint64_t height = data->get_height();
    const size_t limit = gl_->ctx.texture_size_limit;
    if (width > limit || height > limit) {
        k_log_error("2D texture loading failed (texture size must be <= %dx%d)", static_cast<int>(limit),
                    static_cast<int>(limit));
        return false;
    }
    if (width == 0 || height == 0) {
        k_log_error("unable to load a 2D texture with no size (%lux%lu)", as_ulong(width), as_ulong(height));
        return false;
    }
    LoadTarget where = {0, GL_TEXTURE_2D};
    if (!gl_->func.glActiveTexture || (data->gen_mipmaps && !gl_->func.glGenerateMipmap) ||
        !load_unit(*gl_, unit, &where.unit))
        return false;

    _update_pixel_unpack_alignment(width);
    make_texture(*gl_, data, where, getid());
    const TextureFormat& format = format_of(data->get_pixel_format());
    const GLint internal_format = upload_internal_format(*this, *gl_, *data, format);
    set_texture_anisotropy(data, data->anisotropy);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                 0, format.pixel_format, format.pixel_type, pixels_of(format, *data));
    apply_mipmap_levels(*gl_, data, true);
    set_texture_filtering_mode(data, data->filtering_mode);
    set_texture_addressing_mode(data, data->addressing_mode);
    mark_loaded(data);
    const size_t size = texture_2d_update_gpu_mem_size(data);
    k_log_debug("texture loaded ok (GL id=%d, size=%dx%d, gpu mem size: %dKB)",
                static_cast<int>(data->opengl_texture_id), static_cast<int>(width), static_cast<int>(height),
                static_cast<int>(size / 1024));
    _set_pixel_unpack_alignment(1);
    return true;
}

bool RendererOpenGL::texture_2d_array_load(RendererGpu* /*gpu*/, TextureData* data, size_t unit)
{
    if (!data || data->type != TEXTURE_TYPE_2D_ARRAY)
        return false;
    if (data->is_loaded_in_gpu_memory())
        return true;
    const uint64_t width = data->get_width();
    const uint64_t height = data->get_height();
    const uint64_t layers = data->get_num_layers();
    const size_t limit = gl_->ctx.texture_size_limit;
    if (width > limit || height > limit) {
        k_log_error("texture 2D array loading failed (texture size must be <= %dx%d)",
                    static_cast<int>(limit), static_cast<int>(limit));
        return false;
    }
    // Without layers there is nothing of that size to load.
    if (width == 0 || height == 0 || layers == 0) {
        k_log_error("unable to load a texture 2D array with no size (%lux%lu)", as_ulong(width),
                    as_ulong(height));
        return false;
    }
    GLint max_layers = 0;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &max_layers);
    if (layers > static_cast<uint64_t>(std::max(max_layers, 0))) {
        k_log_error("unable to load a texture 2D array, number of layers does not exceed %d", max_layers);
        return false;
    }
    // Every layer is sent at the first layer's size and layout: another would be over-read.
    const Image& first = data->texture_array.layers[0];
    for (uint64_t i = 1; i < layers; ++i) {
        const Image& layer = data->texture_array.layers[i];
        if (layer.width != first.width || layer.height != first.height || layer.format != first.format) {
            k_log_error("unable to load a texture 2D array, layer %lu (%lux%lu, format %d) differs from "
                        "layer 0 (%lux%lu, format %d)",
                        as_ulong(i), as_ulong(layer.width), as_ulong(layer.height),
                        static_cast<int>(layer.format), as_ulong(first.width), as_ulong(first.height),
                        static_cast<int>(first.format));
            return false;
        }
    }
    int32_t max_level = 0;
    if (data->gen_mipmaps)
        max_level = data->mipmap_max_level == -1 ? data->get_max_number_of_mipmaps() : data->mipmap_max_level;
    LoadTarget where = {0, GL_TEXTURE_2D_ARRAY};
    if (!gl_->func.glActiveTexture || !gl_->func.glTexImage3D || !gl_->func.glTexSubImage3D ||
        (max_level > 0 && !gl_->func.glGenerateMipmap) || !load_unit(*gl_, unit, &where.unit))
        return false;

    _update_pixel_unpack_alignment(width);
    make_texture(*gl_, data, where, getid());
    const TextureFormat& format = format_of(data->get_pixel_format());
    const GLint internal_format = upload_internal_format(*this, *gl_, *data, format);
    set_texture_anisotropy(data, data->anisotropy);
    data->mipmap_max_level = max_level;
    gl_->func.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, internal_format, static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height), static_cast<GLsizei>(layers), 0, format.pixel_format,
                           format.pixel_type, nullptr);
    for (uint64_t i = 0; i < layers; ++i) {
        const void* pixels = pixels_of(format, data->texture_array.layers[i]);
        if (pixels)
            gl_->func.glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i),
                                      static_cast<GLsizei>(width), static_cast<GLsizei>(height), 1,
                                      format.pixel_format, format.pixel_type, pixels);
    }
    if (data->mipmap_max_level > 0) {
        gl_->func.glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        data->filtering_mode = SAMPLER_FILTERING_MODE_TRILINEAR;
    }
    set_texture_filtering_mode(data, data->filtering_mode);
    set_texture_addressing_mode(data, data->addressing_mode);
    mark_loaded(data);
    _set_pixel_unpack_alignment(1);
    return true;
}

bool RendererOpenGL::texture_1d_load(TextureData* data, size_t unit)
{
    if (!data || data->type != TEXTURE_TYPE_1D)
        return false;
    if (data->is_loaded_in_gpu_memory())
        return true;
    const uint64_t width = data->get_width();
    const size_t limit = gl_->ctx.texture_size_limit;
    if (width > limit) {
        k_log_error("1D texture loading failed (texture size must be <= %d)", static_cast<int>(limit));
        return false;
    }
    if (width == 0) {
        k_log_error("unable to load a 1D texture with no size (%lu)", as_ulong(width));
        return false;
    }
    if (!make_texture_with_anisotropy(*gl_, data, GL_TEXTURE_1D, unit, getid()))
        return false;
    _set_pixel_unpack_alignment(short_alignment(width));
    const TextureFormat& format = format_of(data->get_pixel_format());
    if (format.sent_by_1d_cube)
        glTexImage1D(GL_TEXTURE_1D, 0, format.internal_1d_cube, static_cast<GLsizei>(width), 0,
                     format.pixel_format, format.pixel_type, pixels_of(format, *data));
    else
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, static_cast<GLsizei>(width), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    set_mipmap_range(GL_TEXTURE_1D, 0, 0);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    const GLint filter = data->filtering_mode == SAMPLER_FILTERING_MODE_BILINEAR ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, filter);
    mark_loaded(data);
    k_log_debug("texture 1D loaded ok (GL id=%d, size=%d)", static_cast<int>(data->opengl_texture_id),
                static_cast<int>(width));
    return true;
}

bool RendererOpenGL::texture_cube_load(TextureData* data, size_t unit)
{
    if (!data || data->type != TEXTURE_TYPE_CUBEMAP)
        return false;
    if (data->is_loaded_in_gpu_memory())
        return true;
    const uint64_t size = data->get_cubemap_size();
    const size_t limit = gl_->ctx.texture_size_limit;
    if (size > limit) {
        k_log_error("CUBE texture loading failed (texture size must be <= %dx%d)", static_cast<int>(limit),
                    static_cast<int>(limit));
        return false;
    }
    if (size == 0) {
        k_log_error("unable to load a CUBE texture with no size (%lu)", as_ulong(size));
        return false;
    }
    if (!make_texture_with_anisotropy(*gl_, data, GL_TEXTURE_CUBE_MAP, unit, getid()))
        return false;
    const GLenum wraps[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
    for (GLenum wrap : wraps)
        glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    for (int face = 0; face < TextureData::NUM_CUBEMAP_FACES; ++face)
        if (!texture_cube_load_face(data, static_cast<CUBEMAP_FACE>(face), unit))
            return false;
    mark_loaded(data);
    k_log_debug("cube texture loaded ok (GL id=%d, size=%dx%d)", static_cast<int>(data->opengl_texture_id),
                static_cast<int>(size), static_cast<int>(size));
    return true;
}

bool RendererOpenGL::texture_cube_load_face(TextureData* data, CUBEMAP_FACE face, size_t /*unit*/)
{
    if (!data || !data->opengl_texture_id)
        return false;
    const Image* image = cube_face(data, face);
    const uint64_t size = data->get_cubemap_size();
    if (!image) {
        if (face >= 0 && face < TextureData::NUM_CUBEMAP_FACES)
            k_log_error("unable to load CUBE texture face %d (%lux%lu, the cube is %lux%lu)",
                        static_cast<int>(face), as_ulong(data->cubemap_images[face].width),
                        as_ulong(data->cubemap_images[face].height), as_ulong(size), as_ulong(size));
        return false;
    }
    _set_pixel_unpack_alignment(short_alignment(size));
    const TextureFormat& format = format_of(image->format);
    const GLenum target = static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
    if (format.sent_by_1d_cube)
        glTexImage2D(target, 0, format.internal_1d_cube, static_cast<GLsizei>(size),
                     static_cast<GLsizei>(size), 0, format.pixel_format, format.pixel_type,
                     pixels_of(format, *image));
    else
        glTexImage2D(target, 0, GL_RGBA8, static_cast<GLsizei>(size), static_cast<GLsizei>(size), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    return true;
}

// ---- Updates ----

bool RendererOpenGL::texture_1d_update(TextureData* data, int x_offset, int width)
{
    if (!data || data->type != TEXTURE_TYPE_1D)
        return false;
    const TextureFormat& format = format_of(data->get_pixel_format());
    const void* pixels = format.sent_by_1d_cube ? pixels_of(format, *data) : nullptr;
    if (!pixels || !data->opengl_texture_id || !region_inside(x_offset, 0, width, 1, data->get_width(), 1))
        return false;
    const BoundForUpdate bound(GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D, data->opengl_texture_id);
    // The region's own texels, not the first ones of the image.
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x_offset);
    glTexSubImage1D(GL_TEXTURE_1D, 0, x_offset, width, format.pixel_format, format.pixel_type, pixels);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    data->gpu_update_needed = false;
    return true;
}

bool RendererOpenGL::texture_2d_update(TextureData* data, int y_offset, int x_offset, int width, int height,
                                       bool /*unused_flag*/)
{
    if (!data || data->type != TEXTURE_TYPE_2D)
        return false;
    const TextureFormat& format = format_of(data->get_pixel_format());
    const void* pixels = pixels_of(format, *data);
    const uint64_t image_width = data->get_width();
    if (!pixels || !data->opengl_texture_id ||
        !region_inside(x_offset, y_offset, width, height, image_width, data->get_height()))
        return false;
    const BoundForUpdate bound(GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, data->opengl_texture_id);
    // The CPU rows are the image's: the alignment follows its width, and the region's texels
    // are picked out of them.
    _update_pixel_unpack_alignment(image_width);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image_width));
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x_offset);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y_offset);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x_offset, y_offset, width, height, format.pixel_format,
                    format.pixel_type, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    _set_pixel_unpack_alignment(1);
    data->gpu_update_needed = false;
    return true;
}

bool RendererOpenGL::texture_2d_update_pixmap(TextureData* data, int y_offset, int x_offset, int width,
                                              int height, PIXEL_FORMAT /*format*/, const void* pixels)
{
    if (!data || !pixels || data->type != TEXTURE_TYPE_2D || !data->opengl_texture_id)
        return false;
    if (data->gen_mipmaps && !gl_->func.glGenerateMipmap)
        return false;
    const BoundForUpdate bound(GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, data->opengl_texture_id);
    const TextureFormat& format = format_of(data->get_pixel_format());
    _update_pixel_unpack_alignment(static_cast<size_t>(std::max(width, 0)));
    set_texture_anisotropy(data, data->anisotropy);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x_offset, y_offset, width, height, format.pixel_format,
                    format.pixel_type, pixels);
    // The levels are rebuilt from the new pixels; the stored filtering mode stays.
    apply_mipmap_levels(*gl_, data, false);
    set_texture_filtering_mode(data, data->filtering_mode);
    _set_pixel_unpack_alignment(1);
    data->gpu_update_needed = false;
    return true;
}

bool RendererOpenGL::texture_cube_update(TextureData* data)
{
    for (int face = 0; face < TextureData::NUM_CUBEMAP_FACES; ++face)
        if (!texture_cube_update_face(data, static_cast<CUBEMAP_FACE>(face)))
            return false;
    return true;
}

bool RendererOpenGL::texture_cube_update_face(TextureData* data, CUBEMAP_FACE face)
{
    if (!data || data->type != TEXTURE_TYPE_CUBEMAP || !data->opengl_texture_id)
        return false;
    const Image* image = cube_face(data, face);
    if (!image)
        return false;
    const TextureFormat& format = format_of(image->format);
    const void* pixels = format.sent_by_1d_cube ? pixels_of(format, *image) : nullptr;
    if (!pixels)
        return false;
    const BoundForUpdate bound(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP, data->opengl_texture_id);
    const uint64_t size = data->get_cubemap_size();
    // Whatever alignment an earlier call left would pad the face's rows.
    _set_pixel_unpack_alignment(short_alignment(size));
    glTexSubImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, 0, 0,
                    static_cast<GLsizei>(size), static_cast<GLsizei>(size), format.pixel_format,
                    format.pixel_type, pixels);
    data->gpu_update_needed = false;
    return true;
}

// ---- Unload ----

bool RendererOpenGL::texture_unload(TextureData* data)
{
    if (!data || !data->opengl_texture_id)
        return false;
    if (!data->opengl_texture_id_adopted)
        glDeleteTextures(1, &data->opengl_texture_id);
    // Any thread may rename the texture meanwhile.
    const TextureData::Identity texture = data->copy_identity();
    tracef_debug("Texture (%s / %d / %d) unloaded from GPU memory", texture.name.c_str(),
                 static_cast<int>(texture.id), static_cast<int>(data->opengl_texture_id));
    data->opengl_texture_id = 0;
    data->opengl_texture_id_adopted = false;
    data->set_loaded_in_gpu_memory_state(false);
    return true;
}

// ---- Read-backs ----

bool RendererOpenGL::texture_2d_read_pixmap_rgb_u8(TextureData* data)
{
    if (!bind_for_read_u8(data, is_rgb_u8))
        return false;
    _set_pixel_pack_alignment(1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, data->image.get_u8_ptr());
    return true;
}

bool RendererOpenGL::texture_2d_read_pixmap_rgba_u8(TextureData* data)
{
    if (!bind_for_read_u8(data, is_rgba_u8))
        return false;
    _update_pixel_pack_alignment(data->image.width);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, data->image.get_u8_ptr());
    return true;
}

bool RendererOpenGL::texture_2d_read_sub_pixmap(TextureData* texture, TextureData* destination, int x, int y,
                                                int width, int height)
{
    if (!texture || !destination || texture->type != TEXTURE_TYPE_2D || !texture->opengl_texture_id)
        return false;
    if (width <= 0 || height <= 0 ||
        !region_inside(x, y, width, height, texture->get_width(), texture->get_height()))
        return false;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glGenFramebuffers || !gl.glBindFramebuffer || !gl.glFramebufferTexture2D ||
        !gl.glCheckFramebufferStatus || !gl.glDeleteFramebuffers)
        return false;
    const PIXEL_FORMAT code = texture->get_pixel_format();
    Image& image = destination->image;
    // A buffer of another size or layout would take the wrong number of bytes.
    if (!image.get_u8_ptr() || image.width != static_cast<uint64_t>(width) ||
        image.height != static_cast<uint64_t>(height) ||
        image.get_pixel_format_size() != format_of(code).gpu_size_per_texel) {
        destination->cleanup();
        if (!image.create(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 1, code, true, true))
            return false;
    }
    if (!is_rgb_u8(code) && !is_rgba_u8(code))
        return false;

    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                              texture->opengl_texture_id, 0);
    const bool complete = gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        _update_pixel_pack_alignment(static_cast<size_t>(width));
        glReadPixels(x, y, width, height, is_rgb_u8(code) ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                     image.get_u8_ptr());
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl.glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

// ---- GPU memory ----

size_t RendererOpenGL::texture_2d_update_gpu_mem_size(TextureData* data)
{
    if (!data || data->type != TEXTURE_TYPE_2D || !data->is_loaded_in_gpu_memory() ||
        !data->opengl_texture_id)
        return 0;
    // Asked of this texture, whatever the caller has bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, data->opengl_texture_id);
    data->gpu_memory_size = 0;
    data->gpu_memory_size_compressed = 0;
    const uint64_t texel_size = format_of(data->get_pixel_format()).gpu_size_per_texel;
    for (GLint level = 0; level <= data->mipmap_max_level; ++level) {
        GLint width = 0, height = 0;
        level_size(level, &width, &height);
        // Levels are contiguous: past the last one every level is empty.
        if (width <= 0 || height <= 0)
            break;
        data->gpu_memory_size += static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * texel_size;
        GLint compressed = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &compressed);
        if (compressed == 1) {
            GLint bytes = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &bytes);
            data->gpu_memory_size_compressed += static_cast<uint64_t>(std::max(bytes, 0));
        }
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return data->gpu_memory_size_compressed > 0 ? data->gpu_memory_size_compressed : data->gpu_memory_size;
}

// ---- Render-target attachments ----

bool RendererOpenGL::texture_2d_init_from_color_render_target(RendererGpu* /*gpu*/, TextureData* data,
                                                              GpuRenderTarget* target, size_t index)
{
    return target && adopt(data, target, target->gl_get_color_texture(index));
}

bool RendererOpenGL::texture_2d_init_from_depth_render_target(RendererGpu* /*gpu*/, TextureData* data,
                                                              GpuRenderTarget* target)
{
    return target && adopt(data, target, target->gl_get_depth_texture());
}

// ---- Bare textures ----

void RendererOpenGL::gl_texture_kill(unsigned int gl_name) { glDeleteTextures(1, &gl_name); }

unsigned int RendererOpenGL::gl_texture_2d_create(size_t width, size_t height, PIXEL_FORMAT format,
                                                  bool compress, bool mipmaps, const void* pixels)
{
    return _gl_texture_create(GL_TEXTURE_2D, width, height, 1, format, compress, mipmaps, pixels);
}

unsigned int RendererOpenGL::gl_texture_2d_rectangle_create(size_t width, size_t height, PIXEL_FORMAT format,
                                                            bool compress, bool mipmaps, const void* pixels)
{
    return _gl_texture_create(GL_TEXTURE_RECTANGLE, width, height, 1, format, compress, mipmaps, pixels);
}

unsigned int RendererOpenGL::_gl_texture_create(unsigned int target, size_t width, size_t height,
                                                size_t /*depth*/, PIXEL_FORMAT code, bool compress,
                                                bool mipmaps, const void* pixels)
{
    const size_t limit = gl_->ctx.texture_size_limit;
    if (width > limit || height > limit) {
        k_log_error("gl_texture_2d_create - 2D texture loading failed (texture size must be <= %dx%d)",
                    static_cast<int>(limit), static_cast<int>(limit));
        return 0;
    }
    if (width == 0 || height == 0) {
        k_log_error("gl_texture_2d_create - unable to load a 2D texture with no size (%lux%lu)",
                    as_ulong(width), as_ulong(height));
        return 0;
    }
    if (!gl_->func.glActiveTexture || (mipmaps && !gl_->func.glGenerateMipmap))
        return 0;
    const TextureFormat& format = format_of(code);
    GLint internal_format = format.internal_created;
    if (compress && format.created_s3tc) {
        // Settled first: an unknown answer would name a format the GL may not have.
        const bool s3tc = extension_supported(*this, &gl_->s3tc_supported, "GL_EXT_texture_compression_s3tc");
        internal_format = s3tc ? format.created_s3tc : format.generic_compressed;
    }
    gl_->func.glActiveTexture(GL_TEXTURE0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glTexImage2D(target, 0, internal_format, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 format.pixel_format, format.pixel_type, pixels);
    if (mipmaps) {
        set_mipmap_range(target, 0, 1000);
        gl_->func.glGenerateMipmap(target);
    } else {
        set_mipmap_range(target, 0, 0);
    }
    return name;
}

// ---- Row alignment ----

void RendererOpenGL::_update_pixel_unpack_alignment(size_t width)
{
    _set_pixel_unpack_alignment(alignment_for(width));
}

void RendererOpenGL::_set_pixel_unpack_alignment(int alignment)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void RendererOpenGL::_update_pixel_pack_alignment(size_t width)
{
    _set_pixel_pack_alignment(alignment_for(width));
}

void RendererOpenGL::_set_pixel_pack_alignment(int alignment) { glPixelStorei(GL_PACK_ALIGNMENT, alignment); }

// ---- The target of a texture on its unit ----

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
    // Texture units past the image units have no image binding to clear.
    if (gl_->func.glBindImageTexture && unit < gl_->ctx.image_units)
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
    if (!bind_image || unit >= gl_->ctx.image_units)
        return false;
    if (!data) {
        bind_image(static_cast<GLuint>(unit), 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_R32F);
        return true;
    }
    const GLenum format = image_format_of(data->get_pixel_format());
    if (!data->opengl_texture_id || !format)
        return false;
    bind_image(static_cast<GLuint>(unit), data->opengl_texture_id, 0, GL_FALSE, 0, access_of(access), format);
    return true;
}

// ---- Fixed-function enables ----

// Reached on a compatibility context only (renderer_opengl_fixed_function.cpp).

bool RendererOpenGL::compatibility_set_texture1d_state(bool on)
{
    return set_fixed_function_enable(*gl_, GL_TEXTURE_1D, on);
}

bool RendererOpenGL::compatibility_set_texture2d_state(bool on)
{
    return set_fixed_function_enable(*gl_, GL_TEXTURE_2D, on);
}

bool RendererOpenGL::compatibility_set_texture3d_state(bool on)
{
    return set_fixed_function_enable(*gl_, GL_TEXTURE_3D, on);
}

bool RendererOpenGL::compatibility_set_texture_cube_state(bool on)
{
    return set_fixed_function_enable(*gl_, GL_TEXTURE_CUBE_MAP, on);
}

bool RendererOpenGL::compatibility_set_texture_state(TextureData* data, bool on)
{
    return set_fixed_function_enable(*gl_, _get_gl_texture_target(data), on);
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
