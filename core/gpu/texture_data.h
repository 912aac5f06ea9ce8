// The whole state of a texture: name, file, CPU pixels (one image, six cube faces or 2D-array
// layers), GPU copy, sampler state, mipmap and compression settings. Textures share one
// record by reference count; renderers read and write its fields directly.
#pragma once

#include <cstdint>
#include <string>

#include "core/gpu/image.h"
#include "core/gpu/sampler_addressing_mode.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture_array.h"
#include "core/gpu/texture_type.h"

namespace vyk {

struct vec4;

// No lock but the name's and no atomic count: a record is used by one thread at a time.
class TextureData {
public:
    static constexpr int NUM_CUBEMAP_FACES = 6;

    TextureData();
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // ---- Sharing ----
    int32_t inc_ref();
    // Never below 0.
    void dec_ref();
    int32_t get_ref() const;

    // Frees every image's pixels, the layers and the file name; type, GPU state and sampler
    // state keep their values.
    void cleanup();
    void cleanup_cubemap_data();

    // ---- Identity ----
    struct Identity {
        std::string name;
        int32_t id = 0;
    };

    // A null name only stores the id. The texture's name and id are copied here as it is
    // renamed, under the lock of every node name (node_name.h): any thread may rename the
    // texture while the thread that holds the record reads the copy.
    void set_texture_name_and_id(const char* name, int32_t id);
    // Unguarded: for the thread that renames the texture, and for a holder of NodeName::lock().
    const char* get_texture_name() const;
    int32_t get_texture_id() const;
    // For any thread: the name and the id together.
    Identity copy_identity() const;
    // A null or empty name changes nothing.
    void set_texture_filename(const char* filename);
    // Null when none was set.
    const char* get_texture_filename() const;

    // ---- GPU copy ----
    void set_loaded_in_gpu_memory_state(bool loaded);
    bool is_loaded_in_gpu_memory() const;
    // Also marks the GPU copy current.
    bool set_opengl_texture_id(unsigned int id);
    uint64_t get_gpu_memory_size() const;
    uint64_t get_gpu_memory_size_compressed() const;

    // ---- Size and pixels: of the first layer when there are layers, else of `image` ----
    uint64_t get_width() const;
    uint64_t get_height() const;
    uint64_t get_depth() const;
    // The width of cube face 0.
    uint64_t get_cubemap_size() const;
    // Cube maps answer face 0's format.
    PIXEL_FORMAT get_pixel_format() const;
    uint32_t get_pixel_format_size() const;
    TEXTURE_TYPE get_type() const;
    unsigned char* get_pixmap_u8_ptr() const;
    float* get_pixmap_f32_ptr() const;
    // `image` borrows the buffer.
    void set_pixmap_u8_ptr(unsigned char* pixels);
    void set_pixmap_f32_ptr(float* pixels);
    // The 8-bit pixels for 8-bit formats, else the float pixels.
    void* get_pixmap_ptr() const;
    uint64_t get_num_layers() const;
    // Null for a layer at or past the layer count.
    unsigned char* get_layer_pixmap_u8_ptr(uint64_t layer) const;
    float* get_layer_pixmap_f32_ptr(uint64_t layer) const;
    void* get_layer_pixmap_ptr(uint64_t layer) const;
    // Converts all six faces of a cube map, or every layer, and then answers true; else the
    // image's own answer.
    bool update_pixel_format(PIXEL_FORMAT format);
    bool fill_with_noise(uint64_t count, const vec4& background, const vec4& noise,
                         unsigned int seed);

    // ---- Mipmaps ----
    // Halvings until both sides reach 0: 256 × 256 has 9, 1 × 1 has 1.
    int32_t get_max_number_of_mipmaps() const;
    void set_mipmap_levels(int32_t base, int32_t max);
    int32_t get_mipmap_base_level() const;
    int32_t get_mipmap_max_level() const;

    // ---- Compression ----
    void set_gpu_compression_state(bool on);
    bool get_gpu_compression_state() const;
    void set_s3tc_compression_state(bool on);
    bool get_s3tc_compression_state() const;
    // False for null. A non-empty name also switches compression on; an empty one only
    // clears the name.
    bool set_compression_format(const char* name);
    const char* get_compression_format() const;

    // Both written under NodeName::lock(); see set_texture_name_and_id.
    char texture_name[128] = {};
    int32_t texture_id = 0;
    char* texture_filename = nullptr;  // owned
    Image image;
    Image cubemap_images[NUM_CUBEMAP_FACES];  // by CUBEMAP_FACE
    TextureArray texture_array;
    bool loaded_in_gpu_memory = false;
    bool gpu_update_needed = true;
    TEXTURE_TYPE type = TEXTURE_TYPE_2D;
    bool gen_mipmaps = true;
    int32_t mipmap_base_level = 0;
    // -1: all levels.
    int32_t mipmap_max_level = -1;
    SAMPLER_FILTERING_MODE filtering_mode = SAMPLER_FILTERING_MODE_BILINEAR;
    SAMPLER_ADDRESSING_MODE addressing_mode = SAMPLER_ADDRESSING_MODE_REPEAT;
    float anisotropy = 1.0f;
    unsigned int opengl_texture_id = 0;
    // The GL name belongs to a render target (adopted, not made by a load): unloading forgets
    // it instead of deleting it, since the target deletes it itself.
    bool opengl_texture_id_adopted = false;
    uint64_t bindless_handle = 0;
    // When set, GUI image widgets show this handle instead of the OpenGL id.
    uint64_t native_texture_handle = 0;
    int32_t renderer_id = 0;
    char compression_format[32] = {};
    bool gpu_compression_state = false;
    bool s3tc_compression_state = true;
    uint64_t gpu_memory_size = 0;
    uint64_t gpu_memory_size_compressed = 0;
    int32_t ref_count = 0;

private:
    bool has_layers() const;
    const Image& first_image() const;
};

}  // namespace vyk
