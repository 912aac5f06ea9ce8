/*
 * Keeps one texture's state for the textures that share it, and answers for its size and pixels.
 * The pixels sit in the single image, the six cube faces or the array layers; a private chooser
 * sends the general size and pixel getters to layer 0 when there are layers and to the single
 * image otherwise, while a cube map's size and format come from face 0. Reaching a reference count
 * of 0 frees nothing here, so the holder has to act on it. The name and id are written and copied
 * under the shared node-name lock.
 */
#include "core/gpu/texture_data.h"

#include <cstring>
#include <mutex>

#include "core/base/vec4.h"
#include "core/foundation/node_name.h"

namespace vyk {

namespace {

// At most size − 1 characters, always terminated.
void copy_texture_text(char* field, size_t size, const char* text)
{
    // strncpy writes no terminator when it cuts the text, so the zeroed last byte supplies it: a
    // 200-character name in the 128-byte field keeps 127 characters and the 0 behind them.
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

bool is_8bit_format(PIXEL_FORMAT format)
{
    switch (format) {
    case PIXEL_FORMAT_RGB_U8:
    case PIXEL_FORMAT_BGR_U8:
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8:
    case PIXEL_FORMAT_R_U8:
    case PIXEL_FORMAT_RG_U8: return true;
    default: return false;
    }
}

}  // namespace

TextureData::TextureData() = default;

TextureData::~TextureData() { cleanup(); }

// ---- Sharing ----

int32_t TextureData::inc_ref() { return ++ref_count; }

void TextureData::dec_ref()
{
    // An extra release at 0 is ignored. From a count of -1, the next inc_ref would answer 0 for a
    // record that does have a holder.
    if (ref_count > 0)
        --ref_count;
}

int32_t TextureData::get_ref() const { return ref_count; }

void TextureData::cleanup()
{
    cleanup_cubemap_data();
    image.cleanup();
    texture_array.cleanup();
    delete[] texture_filename;
    // The destructor calls cleanup again after an explicit one; the null makes that second
    // delete[] harmless.
    texture_filename = nullptr;
}

void TextureData::cleanup_cubemap_data()
{
    for (Image& face : cubemap_images)
        face.cleanup();
}

// ---- Identity ----

void TextureData::set_texture_name_and_id(const char* name, int32_t id)
{
    // Both values change under one lock, so copy_identity on another thread never pairs a new name
    // with an old id.
    std::lock_guard<std::mutex> guard(NodeName::lock());
    if (name)
        copy_texture_text(texture_name, sizeof(texture_name), name);
    texture_id = id;
}

const char* TextureData::get_texture_name() const { return texture_name; }

int32_t TextureData::get_texture_id() const { return texture_id; }

TextureData::Identity TextureData::copy_identity() const
{
    std::lock_guard<std::mutex> guard(NodeName::lock());
    // The returned string is built before the guard lets go, so no rename can change the
    // characters while they are copied.
    return {texture_name, texture_id};
}

void TextureData::set_texture_filename(const char* filename)
{
    if (!filename || !filename[0])
        return;
    const size_t length = std::strlen(filename);
    // The copy is made before the old name is freed, so a caller may pass the pointer that
    // get_texture_filename answered.
    char* copy = new char[length + 1];
    std::memcpy(copy, filename, length + 1);
    delete[] texture_filename;
    texture_filename = copy;
}

const char* TextureData::get_texture_filename() const { return texture_filename; }

// ---- GPU copy ----

void TextureData::set_loaded_in_gpu_memory_state(bool loaded) { loaded_in_gpu_memory = loaded; }

bool TextureData::is_loaded_in_gpu_memory() const { return loaded_in_gpu_memory; }

bool TextureData::set_opengl_texture_id(unsigned int id)
{
    opengl_texture_id = id;
    // With the mark cleared, the next bind sends no pixels. A caller whose CPU pixels still have
    // to reach this GL texture must raise the mark after this call.
    gpu_update_needed = false;
    return true;
}

uint64_t TextureData::get_gpu_memory_size() const { return gpu_memory_size; }

uint64_t TextureData::get_gpu_memory_size_compressed() const { return gpu_memory_size_compressed; }

// ---- Size and pixels ----

bool TextureData::has_layers() const { return texture_array.layers && texture_array.num_layers > 0; }

const Image& TextureData::first_image() const
{
    return has_layers() ? texture_array.layers[0] : image;
}

uint64_t TextureData::get_width() const { return first_image().width; }

uint64_t TextureData::get_height() const { return first_image().height; }

uint64_t TextureData::get_depth() const { return first_image().depth; }

uint64_t TextureData::get_cubemap_size() const { return cubemap_images[0].width; }

PIXEL_FORMAT TextureData::get_pixel_format() const
{
    // Layers are asked first, whatever the type says. Without this case a cube map would answer
    // with the format of the single image, which its faces do not use.
    if (!has_layers() && type == TEXTURE_TYPE_CUBEMAP)
        return cubemap_images[0].format;
    return first_image().format;
}

uint32_t TextureData::get_pixel_format_size() const { return first_image().get_pixel_format_size(); }

TEXTURE_TYPE TextureData::get_type() const { return type; }

unsigned char* TextureData::get_pixmap_u8_ptr() const { return first_image().get_u8_ptr(); }

float* TextureData::get_pixmap_f32_ptr() const { return first_image().get_f32_ptr(); }

void TextureData::set_pixmap_u8_ptr(unsigned char* pixels) { image.set_u8_ptr(pixels); }

void TextureData::set_pixmap_f32_ptr(float* pixels) { image.set_f32_ptr(pixels); }

void* TextureData::get_pixmap_ptr() const
{
    if (is_8bit_format(get_pixel_format()))
        return get_pixmap_u8_ptr();
    return get_pixmap_f32_ptr();
}

uint64_t TextureData::get_num_layers() const { return texture_array.num_layers; }

unsigned char* TextureData::get_layer_pixmap_u8_ptr(uint64_t layer) const
{
    return layer < get_num_layers() ? texture_array.layers[layer].get_u8_ptr() : nullptr;
}

float* TextureData::get_layer_pixmap_f32_ptr(uint64_t layer) const
{
    return layer < get_num_layers() ? texture_array.layers[layer].get_f32_ptr() : nullptr;
}

void* TextureData::get_layer_pixmap_ptr(uint64_t layer) const
{
    if (layer >= get_num_layers())
        return nullptr;
    // The layer's own format decides here, not that of layer 0.
    if (is_8bit_format(texture_array.layers[layer].format))
        return get_layer_pixmap_u8_ptr(layer);
    return get_layer_pixmap_f32_ptr(layer);
}

bool TextureData::update_pixel_format(PIXEL_FORMAT format)
{
    if (type == TEXTURE_TYPE_CUBEMAP) {
        for (Image& face : cubemap_images)
            face.update_pixel_format(format);
        return true;
    }
    if (has_layers()) {
        for (uint64_t i = 0; i < texture_array.num_layers; ++i)
            texture_array.layers[i].update_pixel_format(format);
        return true;
    }
    return image.update_pixel_format(format);
}

bool TextureData::fill_with_noise(uint64_t count, const vec4& background, const vec4& noise,
                                  unsigned int seed)
{
    return image.fill_with_noise(count, background, noise, seed);
}

// ---- Mipmaps ----

int32_t TextureData::get_max_number_of_mipmaps() const
{
    int32_t n = 0;
    // The longer side decides the count: 8 × 2 goes through 8 × 2, 4 × 1, 2 × 0 and 1 × 0, which
    // makes 4.
    for (uint64_t w = get_width(), h = get_height(); w != 0 || h != 0; w >>= 1, h >>= 1)
        ++n;
    return n;
}

void TextureData::set_mipmap_levels(int32_t base, int32_t max)
{
    mipmap_base_level = base;
    mipmap_max_level = max;
}

int32_t TextureData::get_mipmap_base_level() const { return mipmap_base_level; }

int32_t TextureData::get_mipmap_max_level() const { return mipmap_max_level; }

// ---- Compression ----

void TextureData::set_gpu_compression_state(bool on) { gpu_compression_state = on; }

bool TextureData::get_gpu_compression_state() const { return gpu_compression_state; }

void TextureData::set_s3tc_compression_state(bool on) { s3tc_compression_state = on; }

bool TextureData::get_s3tc_compression_state() const { return s3tc_compression_state; }

bool TextureData::set_compression_format(const char* name)
{
    if (!name)
        return false;
    std::memset(compression_format, 0, sizeof(compression_format));
    // An empty name leaves the compression switch as it was, so compression switched on earlier
    // stays on without a named format.
    if (name[0]) {
        copy_texture_text(compression_format, sizeof(compression_format), name);
        gpu_compression_state = true;
    }
    return true;
}

const char* TextureData::get_compression_format() const { return compression_format; }

}  // namespace vyk
