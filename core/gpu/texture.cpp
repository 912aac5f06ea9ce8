/*
 * Wraps one TextureData record, holding CPU pixels, sampler settings and GPU state, as a node that
 * can be filled, edited, uploaded and bound. Creation asks a memory plan first and then builds the
 * images. Edits change the CPU image and raise gpu_update_needed, and the next successful bind
 * tries to send the pixels; read-backs go the other way, from a render target or the framebuffer
 * into the CPU image. Textures may share a record, so a change through one shows through the
 * others. A texture taken over from a render target only borrows its GL name.
 */
#include "core/gpu/texture.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "core/base/log_mgr.h"
#include "core/base/shared_record.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/image.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_memory_plan.h"

namespace vyk {

namespace {

// Whole-buffer writes, each allowed only on an image of its own layout: the source holds
// width × height pixels of that layout, which a buffer of another layout may not have room
// for.
enum PixmapLayout { PIXMAP_RGB_U8, PIXMAP_RGBA_U8, PIXMAP_R_U8, PIXMAP_RGB_F32, PIXMAP_RGBA_F32,
                    // The values index PIXMAP_WRITERS, so a new layout needs an entry at the same
                    // position in that table.
                    PIXMAP_R_F32 };

// One row per source layout: the image format it matches, the same layout with red and blue
// swapped, and the Image call that copies the pixels.
struct PixmapWriter {
    // The image must have this format or other_order, otherwise write_pixmap() refuses the copy.
    PIXEL_FORMAT format;
    // A swapped order takes the same bytes per pixel, so the size of the source still matches the
    // buffer. Rows with no swapped partner repeat their own format here, which makes the second
    // comparison harmless.
    PIXEL_FORMAT other_order;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one casts the untyped source to the element type its Image method takes.
    bool (*write)(Image& image, const void* src);
};

// Kept in the order of PixmapLayout: PIXMAP_R_U8 has the value 2 and must find the R_U8 row at
// index 2.
const PixmapWriter PIXMAP_WRITERS[] = {
    {PIXEL_FORMAT_RGB_U8, PIXEL_FORMAT_BGR_U8,
     [](Image& i, const void* s) { return i.update_pixmap_rgb_u8(static_cast<const unsigned char*>(s)); }},
    {PIXEL_FORMAT_RGBA_U8, PIXEL_FORMAT_BGRA_U8,
     [](Image& i, const void* s) { return i.update_pixmap_rgba_u8(static_cast<const unsigned char*>(s)); }},
    {PIXEL_FORMAT_R_U8, PIXEL_FORMAT_R_U8,
     [](Image& i, const void* s) { return i.update_pixmap_r_u8(static_cast<const unsigned char*>(s)); }},
    {PIXEL_FORMAT_RGB_F32, PIXEL_FORMAT_RGB_F32,
     [](Image& i, const void* s) { return i.update_pixmap_rgb_f32(static_cast<const float*>(s)); }},
    {PIXEL_FORMAT_RGBA_F32, PIXEL_FORMAT_RGBA_F32,
     [](Image& i, const void* s) { return i.update_pixmap_rgba_f32(static_cast<const float*>(s)); }},
    {PIXEL_FORMAT_R_F32, PIXEL_FORMAT_R_F32,
     [](Image& i, const void* s) { return i.update_pixmap_r_f32(static_cast<const float*>(s)); }},
};

// Compares formats before touching the buffer. For a 4 × 4 image, an RGBA_U8 source holds 64 bytes
// while an R_U8 buffer has 16, so that pair returns false and nothing is written; an RGBA_U8
// source for a BGRA_U8 image goes through.
bool write_pixmap(Image& image, PixmapLayout layout, const void* src)
{
    const PixmapWriter& writer = PIXMAP_WRITERS[layout];
    if (image.format != writer.format && image.format != writer.other_order)
        return false;
    return writer.write(image, src);
}

// Clamps before the cast: a side of -1 converted directly to uint64_t would become
// 18446744073709551615, and here it becomes 0.
uint64_t target_side(int side) { return static_cast<uint64_t>(std::max(side, 0)); }

}  // namespace

// The record has to exist before set_name() runs, since set_name() passes the name and id on to
// data_ only when there is one. No renderer is known yet, so _init() gets null and only CPU-side
// state is made.
Texture::Texture()
{
    set_type(NODE_TYPE_TEXTURE);
    _init(nullptr);
    set_name(("texture_" + std::to_string(getid())).c_str());
}

// A texture destroyed without its clean-up would otherwise leak its record.
Texture::~Texture() { _set_texture_data(nullptr, nullptr); }

// ---- Node hooks ----

bool Texture::_init(Renderer* renderer)
{
    // Puts a new TextureData in place of the one the constructor made, so images and settings
    // given to the texture before this call do not carry over.
    Resource::_init(renderer);
    return init_texture_data(renderer);
}

bool Texture::_cleanup(Renderer* renderer)
{
    // Lets go of the record while the renderer is at hand, so its GPU texture can be unloaded.
    // Afterwards data_ is null and the accessors fall back to their defaults.
    cleanup_texture_data(renderer);
    return Resource::_cleanup(renderer);
}

void Texture::set_name(const char* name)
{
    Resource::set_name(name);
    // The record keeps its own copy of the label beside the node's name, so both are set together.
    // With a shared record, the texture named last decides the label.
    if (data_)
        data_->set_texture_name_and_id(name, getid());
}

int32_t Texture::get_renderer_id() { return data_ ? data_->renderer_id : 0; }

// ---- Creation from images ----

bool Texture::load_from_image(Image* image)
{
    // Changes only the CPU image: the texture type and gpu_update_needed stay as they were.
    if (!data_ || !image)
        return false;
    data_->image = *image;
    return true;
}

bool Texture::load_cubemap_face_image(CUBEMAP_FACE face, Image* image)
{
    // get_cubemap_image_ptr() covers both a missing record and a face out of range, so the one
    // null test is enough here.
    Image* target = get_cubemap_image_ptr(face);
    if (!target || !image)
        return false;
    *target = *image;
    return true;
}

bool Texture::create_1d(unsigned long width, PIXEL_FORMAT format, bool allocate)
{
    // The plan comes before the allocation, so a refused size leaves the present image alone. The
    // type changes last, once the image exists, and a failed creation therefore keeps the old
    // type.
    if (!data_ || !plan_allows(TEXTURE_TYPE_1D, width, 1, 1, format) ||
        !data_->image.create(width, 1, 1, format, true, allocate))
        return false;
    data_->type = TEXTURE_TYPE_1D;
    return true;
}

bool Texture::create_2d(unsigned long width, unsigned long height, PIXEL_FORMAT format,
                        bool allocate)
{
    if (!data_ || !plan_allows(TEXTURE_TYPE_2D, width, height, 1, format) ||
        !data_->image.create(width, height, 1, format, true, allocate))
        return false;
    data_->type = TEXTURE_TYPE_2D;
    return true;
}

bool Texture::create_2d_array(unsigned long width, unsigned long height,
                              unsigned long num_layers, PIXEL_FORMAT format, bool allocate)
{
    // A refusal by the plan returns before the cleanup below, so the layers of an earlier call
    // survive it. From the cleanup on, they are gone whether or not the new ones succeed.
    if (!data_ || !plan_allows(TEXTURE_TYPE_2D_ARRAY, width, height, num_layers, format))
        return false;
    TextureArray& array = data_->texture_array;
    // Shared by both failure paths. If layer 2 of 4 fails, the log names layer 2, and layers 0 and
    // 1 are dropped with it.
    auto fail = [&array](unsigned long layer) {
        LogMgr::get()->tracef_error("texture 2D array: failed to allocate memory for layer %d",
                                    static_cast<int>(layer));
        // Half-made layers would be uploaded at the first layer's size.
        array.cleanup();
        return false;
    };
    array.cleanup();
    // With nothrow, a failed allocation of the array gives a null pointer, which is reported as
    // layer 0, instead of an exception.
    array.layers = new (std::nothrow) Image[num_layers];
    if (!array.layers)
        return fail(0);
    // Set only once the array exists, because layer_image() uses this count as its bound before it
    // indexes the layers.
    array.num_layers = num_layers;
    for (unsigned long i = 0; i < num_layers; ++i)
        if (!array.layers[i].create(width, height, 1, format, true, allocate))
            return fail(i);
    data_->type = TEXTURE_TYPE_2D_ARRAY;
    return true;
}

bool Texture::create_2d_rectangle(unsigned long width, unsigned long height, PIXEL_FORMAT format,
                                  bool allocate)
{
    if (!data_ || !plan_allows(TEXTURE_TYPE_2D_RECTANGLE, width, height, 1, format) ||
        !data_->image.create(width, height, 1, format, true, allocate))
        return false;
    data_->type = TEXTURE_TYPE_2D_RECTANGLE;
    return true;
}

bool Texture::create_cubemap(unsigned long size, PIXEL_FORMAT format, bool allocate)
{
    // The faces are square, so one size serves as width and height, and the plan counts the memory
    // of all the faces together.
    if (!data_ ||
        !plan_allows(TEXTURE_TYPE_CUBEMAP, size, size, TextureData::NUM_CUBEMAP_FACES, format))
        return false;
    for (Image& face : data_->cubemap_images)
        face.create(size, size, 1, format, true, allocate);
    data_->type = TEXTURE_TYPE_CUBEMAP;
    return true;
}

// ---- Planned bytes ----

bool Texture::plan_allows(TEXTURE_TYPE type, uint64_t width, uint64_t height, uint64_t images,
                          PIXEL_FORMAT format)
{
    // A plan that fits passes at once. One that does not is no refusal yet: allowed() has the last
    // word, and only then is the label put together.
    const TextureMemoryPlan plan = TextureMemoryPlan::texture(type, width, height, images, format);
    if (plan.fits())
        return true;
    char subject[160];
    // snprintf cuts a long name to the buffer and still ends it with a zero, so a name of any
    // length stays within the 160 bytes. A node named texture_7 with id 7 gives "Texture
    // texture_7::7".
    snprintf(subject, sizeof subject, "Texture %s::%d", get_name(), getid());
    return plan.allowed(subject, "texture", "a texture");
}

bool Texture::pixel_format_fits(PIXEL_FORMAT format)
{
    // A layout no image takes leaves the texture as it is.
    if (!data_ || !Image::converts_to(format))
        return true;
    // Plans the present size in the new format. Going from RGB_U8 to RGBA_F32 takes a pixel from 3
    // bytes to 16, so a 1000 × 1000 texture grows from 3 MB to 16 MB and may no longer fit.
    const TEXTURE_TYPE type = data_->get_type();
    if (type == TEXTURE_TYPE_CUBEMAP)
        return plan_allows(type, data_->get_cubemap_size(), data_->get_cubemap_size(),
                           TextureData::NUM_CUBEMAP_FACES, format);
    // A layer count of 0 is raised to 1, since the plan would otherwise be asked about no images
    // at all and the single image would go uncounted.
    return plan_allows(type, data_->get_width(), data_->get_height(),
                       std::max<uint64_t>(data_->get_num_layers(), 1), format);
}

// ---- Render-target textures ----

bool Texture::init_from_render_target(unsigned int gl_name, GpuRenderTarget* target)
{
    // Needs data_ and target to be non-null; the two callers check that first. The GL name still
    // belongs to the render target.
    data_->set_opengl_texture_id(gl_name);
    // Marks the name as borrowed. let_go_of_render_target() acts only on textures with this mark,
    // and an unload leaves such a name to its owner.
    data_->opengl_texture_id_adopted = true;
    data_->type = TEXTURE_TYPE_2D;
    // The GPU holds the pixels: a buffer left here would not match the size recorded below.
    Image& image = data_->image;
    image.set_u8_ptr(nullptr);
    image.set_f32_ptr(nullptr);
    // The last argument is the allocate flag: false records size and format without giving the
    // image a pixel buffer.
    image.create(target_side(target->width), target_side(target->height), 1,
                 target->pixel_format, false, false);
    // The render target already has its texture on the GPU, so the record counts as loaded without
    // an upload.
    data_->set_loaded_in_gpu_memory_state(true);
    return true;
}

bool Texture::init_color_texture_from_render_target(GpuRenderTarget* target, unsigned long index)
{
    if (!target || !data_)
        return false;
    return init_from_render_target(target->gl_get_color_texture(index), target);
}

// Leaves the set-up of the record to the renderer, for its current GPU, where the first version
// fills the record here from the GL name.
bool Texture::init_color_texture_from_render_target_v2(Renderer* renderer,
                                                       GpuRenderTarget* target,
                                                       unsigned long index)
{
    if (!renderer)
        return false;
    return renderer->texture_2d_init_from_color_render_target(renderer->renderer_gpu_get_current(),
                                                              data_, target, index);
}

bool Texture::init_depth_texture_from_render_target(GpuRenderTarget* target)
{
    if (!target || !data_)
        return false;
    return init_from_render_target(target->gl_get_depth_texture(), target);
}

bool Texture::init_depth_texture_from_render_target_v2(Renderer* renderer,
                                                       GpuRenderTarget* target)
{
    if (!renderer)
        return false;
    return renderer->texture_2d_init_from_depth_render_target(renderer->renderer_gpu_get_current(),
                                                              data_, target);
}

namespace {

// The GPU textures of a target that a texture can take over (the initialisers above).
bool render_target_has_texture(const GpuRenderTarget::ApiObjects& objects, unsigned int gl_name)
{
    // OpenGL uses 0 for "no texture". Without this test, a texture with no name would match a
    // target whose depth or colour entry is also 0.
    if (gl_name == 0)
        return false;
    if (gl_name == objects.depth_texture)
        return true;
    for (unsigned int color : objects.color_textures)
        if (gl_name == color)
            return true;
    return false;
}

}  // namespace

// For use when a render target gives up its GPU objects, with their names in gone. A texture that
// made its own GL name is left alone, even if the number matches. False means there was nothing to
// let go of, or the unload failed.
bool Texture::let_go_of_render_target(Renderer* renderer, const GpuRenderTarget::ApiObjects& gone)
{
    if (!renderer || !data_ || !data_->opengl_texture_id_adopted ||
        !render_target_has_texture(gone, data_->opengl_texture_id))
        return false;
    // An unload leaves an adopted name to its owner, and the texture with none.
    return renderer->texture_unload(data_);
}

// ---- GPU ----

bool Texture::gpu_memory_update(Renderer* renderer)
{
    if (!renderer || !data_)
        return false;
    const int width = static_cast<int>(data_->get_width());
    const int height = static_cast<int>(data_->get_height());
    bool updated = false;
    // Each case resends the whole image or cube from the CPU side. A type without a case returns
    // false and leaves gpu_update_needed as it is.
    switch (data_->type) {
    case TEXTURE_TYPE_2D: updated = renderer->texture_2d_update(data_, 0, 0, width, height, true); break;
    case TEXTURE_TYPE_1D: updated = renderer->texture_1d_update(data_, 0, width); break;
    case TEXTURE_TYPE_CUBEMAP: updated = renderer->texture_cube_update(data_); break;
    default: return false;
    }
    // A refused update leaves the pixels to send at the next bind.
    if (updated)
        data_->gpu_update_needed = false;
    return updated;
}

bool Texture::bind(Renderer* renderer, unsigned long unit)
{
    if (!renderer || !data_)
        return false;
    // Pending edits are sent here, after a bind that worked. Since edits only raise the flag, ten
    // texel changes between two binds cost one update.
    const bool bound = renderer->texture_bind(data_, unit);
    if (bound && data_->gpu_update_needed)
        gpu_memory_update(renderer);
    return true;
}

bool Texture::unbind(Renderer* renderer, unsigned long unit)
{
    // Does not look at data_, so a unit can still be cleared after this texture has let go of its
    // record. The same holds for image_unbind().
    if (!renderer)
        return false;
    return renderer->texture_bind(nullptr, unit);
}

bool Texture::activate(Renderer* renderer, unsigned long unit) { return bind(renderer, unit); }

bool Texture::image_bind(Renderer* renderer, unsigned long unit, DATA_ACCESS_TYPE access)
{
    if (!renderer || !data_)
        return false;
    return renderer->image_texture_bind(data_, unit, access);
}

bool Texture::image_unbind(Renderer* renderer, unsigned long unit)
{
    if (!renderer)
        return false;
    return renderer->image_texture_bind(nullptr, unit, DATA_ACCESS_TYPE_WRITE_ONLY);
}

bool Texture::upload(Renderer* renderer, unsigned long unit, bool flag)
{
    if (!renderer || !data_)
        return false;
    // Direct3D 12 has its own load call, the only one that receives flag; with the other APIs flag
    // has no effect.
    if (renderer->get_api_type() == VYK_API3D_DIRECT3D12)
        return renderer->texture_load_d3d12(nullptr, data_, unit, flag);
    return renderer->texture_load(nullptr, data_, unit);
}

bool Texture::unload(Renderer* renderer)
{
    if (!renderer || !data_)
        return false;
    // The GPU texture belongs to the record, so textures sharing it lose it too.
    return renderer->texture_unload(data_);
}

// ---- Data sharing ----

bool Texture::init_texture_data(Renderer* renderer)
{
    // The new record passes straight to _set_texture_data(), which also lets go of the record held
    // before.
    return _set_texture_data(renderer, new TextureData);
}

// The one place where data_ is exchanged: a new record, another texture's record, or null to let
// go. The lambda is the clean-up for a record that nobody holds any more.
bool Texture::_set_texture_data(Renderer* renderer, TextureData* data)
{
    hand_over_shared_record(data_, data, [renderer](TextureData* last) {
        // The unload comes before cleanup() because the renderer still needs the record's contents
        // to find the GPU texture. Without a renderer, as in the destructor, only the record's own
        // clean-up runs.
        if (renderer)
            renderer->texture_unload(last);
        last->cleanup();
    });
    return true;
}

// Afterwards both textures work on one record: pixels, sampler settings, file name and the
// pending-update flag are common to them. If other has no record, this texture ends up without one
// as well.
bool Texture::share_texture_data(Renderer* renderer, Texture* other)
{
    if (!other)
        return false;
    return _set_texture_data(renderer, other->data_);
}

bool Texture::cleanup_texture_data(Renderer* renderer) { return _set_texture_data(renderer, nullptr); }

TextureData* Texture::get_data_ptr() { return data_; }

// ---- Accessors of the data ----

uint64_t Texture::get_width() { return data_ ? data_->get_width() : 0; }
uint64_t Texture::get_height() { return data_ ? data_->get_height() : 0; }
uint64_t Texture::get_depth() { return data_ ? data_->get_depth() : 0; }
uint64_t Texture::get_cubemap_size() { return data_ ? data_->get_cubemap_size() : 0; }
// Without a record the answer is still a valid type, so a caller cannot tell a missing record from
// a 2D texture by this alone; get_data_ptr() shows the difference.
TEXTURE_TYPE Texture::get_type() { return data_ ? data_->get_type() : TEXTURE_TYPE_2D; }

PIXEL_FORMAT Texture::get_pixel_format()
{
    return data_ ? data_->get_pixel_format() : PIXEL_FORMAT_NONE;
}

unsigned char* Texture::get_pixmap_u8_ptr() { return data_ ? data_->get_pixmap_u8_ptr() : nullptr; }
float* Texture::get_pixmap_f32_ptr() { return data_ ? data_->get_pixmap_f32_ptr() : nullptr; }

void Texture::set_pixmap_u8_ptr(unsigned char* pixels)
{
    if (data_)
        data_->set_pixmap_u8_ptr(pixels);
}

void Texture::set_pixmap_f32_ptr(float* pixels)
{
    if (data_)
        data_->set_pixmap_f32_ptr(pixels);
}

bool Texture::is_loaded_in_gpu_memory() { return data_ && data_->is_loaded_in_gpu_memory(); }

int32_t Texture::get_max_number_of_mipmaps()
{
    return data_ ? data_->get_max_number_of_mipmaps() : 0;
}

void Texture::set_mipmap_levels(int32_t base, int32_t max)
{
    if (data_)
        data_->set_mipmap_levels(base, max);
}

int32_t Texture::get_mipmap_base_level() { return data_ ? data_->get_mipmap_base_level() : 0; }
int32_t Texture::get_mipmap_max_level() { return data_ ? data_->get_mipmap_max_level() : 0; }
uint64_t Texture::get_gpu_memory_size() { return data_ ? data_->get_gpu_memory_size() : 0; }

uint64_t Texture::get_gpu_memory_size_compressed()
{
    return data_ ? data_->get_gpu_memory_size_compressed() : 0;
}

void Texture::set_gpu_compression_state(bool on)
{
    if (data_)
        data_->set_gpu_compression_state(on);
}

bool Texture::get_gpu_compression_state() { return data_ && data_->get_gpu_compression_state(); }

bool Texture::set_compression_format(const char* name)
{
    return data_ && data_->set_compression_format(name);
}

// Null when there is no record, so test the result before using it as a string. get_filename()
// follows the same rule.
const char* Texture::get_compression_format()
{
    return data_ ? data_->get_compression_format() : nullptr;
}

void Texture::set_filename(const char* filename)
{
    if (data_)
        data_->set_texture_filename(filename);
}

const char* Texture::get_filename() { return data_ ? data_->get_texture_filename() : nullptr; }

Image* Texture::get_image_ptr() { return data_ ? &data_->image : nullptr; }

Image* Texture::get_cubemap_image_ptr(CUBEMAP_FACE face)
{
    // An enum parameter can carry a number outside its named values, so both ends are tested
    // before it becomes an array index.
    if (!data_ || face < 0 || face >= TextureData::NUM_CUBEMAP_FACES)
        return nullptr;
    return &data_->cubemap_images[face];
}

// Kept in the node and not in the record, so textures that share data can still have different
// ids.
void Texture::set_audio_video_block_id(int id) { audio_video_block_id_ = id; }
int Texture::get_audio_video_block_id() { return audio_video_block_id_; }

void Texture::gen_mipmaps(bool on)
{
    if (data_)
        data_->gen_mipmaps = on;
}

// ---- Read-backs into the CPU image ----

// Size, format and buffer are all checked: a buffer of the right size in pixels may still be
// too small for the format, or missing.
bool Texture::fit_image(uint64_t width, uint64_t height, PIXEL_FORMAT format)
{
    // Expects data_ to be set. For 640 × 480, an RGB_U8 buffer has 921600 bytes and RGBA_U8 needs
    // 1228800, so a matching size with another format still leads to a new buffer.
    Image& image = data_->image;
    if (image.width == width && image.height == height && image.format == format &&
        image.get_u8_ptr())
        return true;
    return image.create(width, height, 1, format, false, true);
}

bool Texture::update_pixmap_from_render_target(Renderer* renderer, GpuRenderTarget* target,
                                               bool rgba)
{
    if (!renderer || !target || !data_)
        return false;
    // The first entry is also the format the CPU image gets. The second is the swapped order that
    // the target may have; the image is stored in the first order in both cases.
    const PIXEL_FORMAT accepted[2] = {rgba ? PIXEL_FORMAT_RGBA_U8 : PIXEL_FORMAT_RGB_U8,
                                      rgba ? PIXEL_FORMAT_BGRA_U8 : PIXEL_FORMAT_BGR_U8};
    if (target->pixel_format != accepted[0] && target->pixel_format != accepted[1])
        return false;
    const uint64_t width = target_side(target->width);
    const uint64_t height = target_side(target->height);
    // Taken before fit_image(), which may resize the image; afterwards the sizes would match every
    // time and the change could not be seen.
    const bool fits = data_->image.width == width && data_->image.height == height;
    if (!fit_image(width, height, accepted[0]))
        return false;
    if (rgba && !fits)
        data_->type = TEXTURE_TYPE_2D;
    // Fetched after fit_image(), since a new allocation may have replaced the buffer. The
    // read-back fills only the CPU copy and does not raise gpu_update_needed.
    unsigned char* pixels = data_->image.get_u8_ptr();
    return rgba ? renderer->gpu_render_target_read_color_pixmap_rgba_u8(target, pixels)
                : renderer->gpu_render_target_read_color_pixmap_rgb_u8(target, pixels);
}

bool Texture::update_pixmap_rgb_u8_from_render_target(Renderer* renderer, GpuRenderTarget* target)
{
    return update_pixmap_from_render_target(renderer, target, false);
}

bool Texture::update_pixmap_rgba_u8_from_render_target(Renderer* renderer, GpuRenderTarget* target)
{
    return update_pixmap_from_render_target(renderer, target, true);
}

bool Texture::update_pixmap_rgba_u8_from_render_target_v2(Renderer* renderer,
                                                          GpuRenderTarget* target)
{
    if (!renderer || !target || !data_)
        return false;
    if (target->pixel_format != PIXEL_FORMAT_RGBA_U8 && target->pixel_format != PIXEL_FORMAT_BGRA_U8)
        return false;
    Image& image = data_->image;
    const uint64_t width = target_side(target->width);
    const uint64_t height = target_side(target->height);
    if (image.width != width || image.height != height || image.format != PIXEL_FORMAT_RGBA_U8) {
        // Size and format are recorded without allocating, because the pixels come from the buffer
        // that the renderer returns below.
        image.create(width, height, 1, PIXEL_FORMAT_RGBA_U8, false, false);
        data_->type = TEXTURE_TYPE_2D;
    }
    unsigned char* pixels = renderer->gpu_render_target_get_color_pixmap_rgba_u8(target);
    // Stored even when null: after a failed read the image has no u8 pixels, and the result is
    // false.
    image.set_u8_ptr(pixels);
    return pixels != nullptr;
}

bool Texture::update_pixmap_rgba_u8_from_framebuffer(Renderer* renderer)
{
    if (!renderer || !data_)
        return false;
    // Starting from zero means that a renderer which leaves the sizes untouched is turned away by
    // the test below.
    int bytes = 0;
    int width = 0;
    int height = 0;
    renderer->get_color_buffer_size(&bytes, &width, &height);
    // A negative side would become a huge allocation.
    if (width <= 0 || height <= 0)
        return false;
    const bool fits = data_->image.width == static_cast<uint64_t>(width) &&
                      data_->image.height == static_cast<uint64_t>(height);
    // get_color_buffer() is given only a pointer and no size, so the buffer must already have room
    // for width × height RGBA pixels when it is called.
    if (!fit_image(width, height, PIXEL_FORMAT_RGBA_U8))
        return false;
    if (!fits)
        data_->type = TEXTURE_TYPE_2D;
    renderer->get_color_buffer(data_->image.get_u8_ptr());
    return true;
}

// ---- Sampler state ----

void Texture::set_filtering_mode(Renderer* renderer, SAMPLER_FILTERING_MODE mode)
{
    if (!data_)
        return;
    // The record takes the mode even without a renderer, so the getter returns it at once. The
    // renderer call then applies it to the GPU texture. The two setters below work in the same
    // way.
    data_->filtering_mode = mode;
    if (renderer)
        renderer->set_texture_filtering_mode(data_, mode);
}

void Texture::set_addressing_mode(Renderer* renderer, SAMPLER_ADDRESSING_MODE mode)
{
    if (!data_)
        return;
    data_->addressing_mode = mode;
    if (renderer)
        renderer->set_texture_addressing_mode(data_, mode);
}

void Texture::set_anisotropy(Renderer* renderer, float anisotropy)
{
    if (!data_)
        return;
    data_->anisotropy = anisotropy;
    if (renderer)
        renderer->set_texture_anisotropy(data_, anisotropy);
}

SAMPLER_FILTERING_MODE Texture::get_filtering_mode()
{
    return data_ ? data_->filtering_mode : SAMPLER_FILTERING_MODE_BILINEAR;
}

SAMPLER_ADDRESSING_MODE Texture::get_addressing_mode()
{
    return data_ ? data_->addressing_mode : SAMPLER_ADDRESSING_MODE_REPEAT;
}

// An anisotropy of 1 is the neutral value, meaning no anisotropic filtering.
float Texture::get_anisotropy() { return data_ ? data_->anisotropy : 1.0f; }

// ---- CPU-side edits ----

template <class Edit>
bool Texture::edit_image(Edit edit)
{
    // The common path for changes to the single image. An edit that returns false leaves
    // gpu_update_needed alone, so a refused change causes no upload. The edit runs before this
    // method returns and is not kept, which is why callers may capture their arguments by
    // reference.
    if (!data_ || !edit(data_->image))
        return false;
    data_->gpu_update_needed = true;
    return true;
}

bool Texture::update_pixel_format(PIXEL_FORMAT format)
{
    // The order matters: the memory check runs before the conversion, so a format that is too
    // large leaves the pixels as they were. The conversion is made on the record, not on one
    // image, and so does not go through edit_image().
    if (!data_ || !pixel_format_fits(format) || !data_->update_pixel_format(format))
        return false;
    data_->gpu_update_needed = true;
    return true;
}

bool Texture::fill_with_noise(unsigned long count, const vec4& background, const vec4& noise,
                              unsigned int seed)
{
    if (!data_ || !data_->fill_with_noise(count, background, noise, seed))
        return false;
    data_->gpu_update_needed = true;
    return true;
}

bool Texture::inject_opacity_map_to_alpha_channel(Texture* opacity)
{
    if (!opacity || !opacity->data_)
        return false;
    // Only a pointer to the other texture's CPU image is taken. That image is the source, and the
    // update flag is raised on this texture's record.
    Image* map = &opacity->data_->image;
    return edit_image([map](Image& i) { return i.inject_opacity_map_to_alpha_channel(map); });
}

bool Texture::update_alpha_channel_smooth(float threshold)
{
    return edit_image([=](Image& i) { return i.update_alpha_channel_smooth(threshold); });
}

bool Texture::update_alpha_channel_binary(const vec4& color, float tolerance)
{
    return edit_image([&](Image& i) { return i.update_alpha_channel_binary(color, tolerance); });
}

bool Texture::set_texel_1d(unsigned long i, const vec4& color)
{
    return edit_image([&](Image& image) { return image.set_pixel_1d(i, color); });
}

bool Texture::set_texel_1d_v2(unsigned long i, float* color)
{
    return edit_image([&](Image& image) { return image.set_pixel_1d_v2(i, color); });
}

bool Texture::set_texel_2d(unsigned long x, unsigned long y, const vec4& color)
{
    return edit_image([&](Image& image) { return image.set_pixel_2d(x, y, color); });
}

bool Texture::set_texel_2d_v2(unsigned long x, unsigned long y, float* color)
{
    return edit_image([&](Image& image) { return image.set_pixel_2d_v2(x, y, color); });
}

bool Texture::set_texel_2d_v3(unsigned long i, float* color)
{
    return edit_image([&](Image& image) { return image.set_pixel_v2(i, color); });
}

// Returns false, with no update pending from it, if the image has neither RGB_U8 nor BGR_U8
// layout. The source must hold as many pixels as the image, as no length is passed. The five
// variants below differ only in the layout.
bool Texture::update_pixmap_rgb_u8(void* src)
{
    return edit_image([=](Image& i) { return write_pixmap(i, PIXMAP_RGB_U8, src); });
}

bool Texture::update_pixmap_rgba_u8(void* src)
{
    return edit_image([=](Image& i) { return write_pixmap(i, PIXMAP_RGBA_U8, src); });
}

bool Texture::update_pixmap_r_u8(void* src)
{
    return edit_image([=](Image& i) { return write_pixmap(i, PIXMAP_R_U8, src); });
}

bool Texture::update_pixmap_rgb_f32(void* src)
{
    return edit_image([=](Image& i) { return write_pixmap(i, PIXMAP_RGB_F32, src); });
}

bool Texture::update_pixmap_rgba_f32(void* src)
{
    return edit_image([=](Image& i) { return write_pixmap(i, PIXMAP_RGBA_F32, src); });
}

bool Texture::update_pixmap_r_f32(void* src)
{
    return edit_image([=](Image& i) { return write_pixmap(i, PIXMAP_R_F32, src); });
}

bool Texture::flip_horizontal(bool mark)
{
    if (!data_ || !data_->image.flip_horizontal())
        return false;
    // The flag is assigned, not just raised: passing false also cancels an update that an earlier
    // edit left pending. flip_vertical() does the same.
    data_->gpu_update_needed = mark;
    return true;
}

bool Texture::flip_vertical(bool mark)
{
    if (!data_ || !data_->image.flip_vertical())
        return false;
    data_->gpu_update_needed = mark;
    return true;
}

// ---- Readers ----

bool Texture::get_texel_1d(unsigned long i, float* out)
{
    // The readers look at the CPU image. What was drawn on the GPU shows up here only after one of
    // the read-backs above has copied it.
    return data_ && data_->image.get_pixel(i, out);
}

bool Texture::get_texel_2d_v1(unsigned long i, float* out)
{
    return data_ && data_->image.get_pixel(i, out);
}

bool Texture::get_texel_2d_v2(unsigned long x, unsigned long y, float* out)
{
    return data_ && data_->image.get_pixel_2d(x, y, out);
}

// ---- 2D-array layers ----

Image* Texture::layer_image(unsigned long layer)
{
    // The bound for all the layer methods: with 3 layers, 0 to 2 give an image and 3 gives null. A
    // record with no layers gives null for every index.
    if (!data_ || layer >= data_->get_num_layers())
        return nullptr;
    return &data_->texture_array.layers[layer];
}

// The counterpart of edit_image() for one layer. The flag belongs to the whole record, so it does
// not tell which layer was changed.
template <class Edit>
bool Texture::edit_layer(unsigned long layer, Edit edit)
{
    Image* image = layer_image(layer);
    if (!image || !edit(*image))
        return false;
    data_->gpu_update_needed = true;
    return true;
}

bool Texture::set_texel_2d_array_v1(unsigned long layer, unsigned long x, unsigned long y,
                                    const vec4& color)
{
    return edit_layer(layer, [&](Image& image) { return image.set_pixel_2d(x, y, color); });
}

bool Texture::set_texel_2d_array_v2(unsigned long layer, unsigned long x, unsigned long y,
                                    float* color)
{
    return edit_layer(layer, [&](Image& image) { return image.set_pixel_2d_v2(x, y, color); });
}

bool Texture::set_texel_2d_array_v3(unsigned long layer, unsigned long i, float* color)
{
    return edit_layer(layer, [&](Image& image) { return image.set_pixel_v2(i, color); });
}

bool Texture::get_texel_2d_array_v1(unsigned long layer, unsigned long i, float* out)
{
    // A missing layer gives false before out is touched, so the caller's values stay as they were.
    Image* image = layer_image(layer);
    return image && image->get_pixel(i, out);
}

bool Texture::get_texel_2d_array_v2(unsigned long layer, unsigned long x, unsigned long y,
                                    float* out)
{
    Image* image = layer_image(layer);
    return image && image->get_pixel_2d(x, y, out);
}

// The layout is compared with the format of the chosen layer. create_2d_array() gives its layers
// one format, so a source that fits one of them fits the others too, until a layer is changed
// separately.
bool Texture::update_pixmap_rgb_u8_2d_array(unsigned long layer, void* src)
{
    return edit_layer(layer, [=](Image& i) { return write_pixmap(i, PIXMAP_RGB_U8, src); });
}

bool Texture::update_pixmap_rgba_u8_2d_array(unsigned long layer, void* src)
{
    return edit_layer(layer, [=](Image& i) { return write_pixmap(i, PIXMAP_RGBA_U8, src); });
}

bool Texture::update_pixmap_r_u8_2d_array(unsigned long layer, void* src)
{
    return edit_layer(layer, [=](Image& i) { return write_pixmap(i, PIXMAP_R_U8, src); });
}

bool Texture::update_pixmap_rgb_f32_2d_array(unsigned long layer, void* src)
{
    return edit_layer(layer, [=](Image& i) { return write_pixmap(i, PIXMAP_RGB_F32, src); });
}

bool Texture::update_pixmap_rgba_f32_2d_array(unsigned long layer, void* src)
{
    return edit_layer(layer, [=](Image& i) { return write_pixmap(i, PIXMAP_RGBA_F32, src); });
}

bool Texture::update_pixmap_r_f32_2d_array(unsigned long layer, void* src)
{
    return edit_layer(layer, [=](Image& i) { return write_pixmap(i, PIXMAP_R_F32, src); });
}

}  // namespace vyk
