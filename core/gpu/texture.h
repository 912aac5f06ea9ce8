// The texture resource: a node that holds, with every texture sharing it, one texture data
// record, and forwards its operations to that record, to the record's images or to the
// renderer. CPU-side edits only mark the GPU copy stale; the next bind sends the pixels.
#pragma once

#include <cstdint>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/resource.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/data_access_type.h"
#include "core/gpu/sampler_addressing_mode.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture_type.h"

namespace vyk {

class Image;
class TextureData;
struct vec4;

// No lock: GPU operations run on the thread of the window's rendering context, and CPU-side
// edits on one thread at a time per data record. Only create_2d_array and the refusals of the
// planned bytes log.
class Texture : public Resource {
public:
    // Named "texture_<id>", with a data record of its own.
    Texture();
    // Lets go of a data record still held (without a renderer: nothing is unloaded).
    ~Texture() override;

    // ---- Node hooks ----
    // Replaces the data by a new empty record.
    bool _init(Renderer* renderer) override;
    bool _cleanup(Renderer* renderer) override;
    void set_name(const char* name) override;
    // The renderer that uploaded the data, not the node's own.
    int32_t get_renderer_id() override;

    // ---- Creation from images ----
    // The creators plan the bytes of the texture they make, with its mipmaps
    // (TextureMemoryPlan), before anything is made, whether or not they allocate the CPU
    // pixels: past the limit they answer false with one line naming the texture.
    // Copies the image (size, format, codec id and pixels).
    virtual bool load_from_image(Image* image);
    virtual bool load_cubemap_face_image(CUBEMAP_FACE face, Image* image);
    virtual bool create_1d(unsigned long width, PIXEL_FORMAT format, bool allocate);
    virtual bool create_2d(unsigned long width, unsigned long height, PIXEL_FORMAT format,
                           bool allocate);
    // Logs the first layer that cannot be made; a failed creation leaves no layers.
    virtual bool create_2d_array(unsigned long width, unsigned long height,
                                 unsigned long num_layers, PIXEL_FORMAT format, bool allocate);
    virtual bool create_2d_rectangle(unsigned long width, unsigned long height,
                                     PIXEL_FORMAT format, bool allocate);
    // A face that cannot be made is not reported.
    virtual bool create_cubemap(unsigned long size, PIXEL_FORMAT format, bool allocate);

    // ---- Render-target textures: the target's GL texture, its size and format, no pixels ----
    virtual bool init_color_texture_from_render_target(GpuRenderTarget* target,
                                                       unsigned long index);
    virtual bool init_color_texture_from_render_target_v2(Renderer* renderer,
                                                          GpuRenderTarget* target,
                                                          unsigned long index);
    virtual bool init_depth_texture_from_render_target(GpuRenderTarget* target);
    virtual bool init_depth_texture_from_render_target_v2(Renderer* renderer,
                                                          GpuRenderTarget* target);
    // The GPU objects of a render target went (its kill, its set-up anew). A texture made from
    // one of its textures lets go of it and names no GPU texture from then on, rather than one
    // that is gone or a later one given the same name. True when it let go.
    bool let_go_of_render_target(Renderer* renderer, const GpuRenderTarget::ApiObjects& gone);

    // ---- GPU ----
    // Writes the CPU pixels into the texture bound now; the GPU copy counts as current only
    // when the renderer took them.
    virtual bool gpu_memory_update(Renderer* renderer);
    // Sends stale pixels after binding, and only when the bind took: otherwise they would go
    // to whatever texture is bound on that unit. True whenever there is a renderer and data.
    virtual bool bind(Renderer* renderer, unsigned long unit);
    virtual bool unbind(Renderer* renderer, unsigned long unit);
    virtual bool activate(Renderer* renderer, unsigned long unit);
    virtual bool image_bind(Renderer* renderer, unsigned long unit, DATA_ACCESS_TYPE access);
    virtual bool image_unbind(Renderer* renderer, unsigned long unit);

    bool upload(Renderer* renderer, unsigned long unit, bool flag);
    bool unload(Renderer* renderer);

    // ---- Data sharing ----
    bool init_texture_data(Renderer* renderer);
    // Counts the held record down (at 0 it is unloaded when a renderer is given, cleaned and
    // destroyed) and holds `data` instead. Setting the record already held changes nothing.
    bool _set_texture_data(Renderer* renderer, TextureData* data);
    // False for null.
    bool share_texture_data(Renderer* renderer, Texture* other);
    bool cleanup_texture_data(Renderer* renderer);
    TextureData* get_data_ptr();

    // ---- Accessors of the data ----
    // get_type answers the texture's kind; the node type stays Node::get_type.
    uint64_t get_width();
    uint64_t get_height();
    uint64_t get_depth();
    uint64_t get_cubemap_size();
    TEXTURE_TYPE get_type();
    PIXEL_FORMAT get_pixel_format();
    unsigned char* get_pixmap_u8_ptr();
    float* get_pixmap_f32_ptr();
    void set_pixmap_u8_ptr(unsigned char* pixels);
    void set_pixmap_f32_ptr(float* pixels);
    bool is_loaded_in_gpu_memory();
    int32_t get_max_number_of_mipmaps();
    void set_mipmap_levels(int32_t base, int32_t max);
    int32_t get_mipmap_base_level();
    int32_t get_mipmap_max_level();
    uint64_t get_gpu_memory_size();
    uint64_t get_gpu_memory_size_compressed();
    void set_gpu_compression_state(bool on);
    bool get_gpu_compression_state();
    bool set_compression_format(const char* name);
    const char* get_compression_format();
    void set_filename(const char* filename);
    // Null without data or file name.
    const char* get_filename();
    Image* get_image_ptr();
    // Null for a face outside 0 to 5.
    Image* get_cubemap_image_ptr(CUBEMAP_FACE face);
    // Which decoded video stream feeds this texture; kept for the video plug-in.
    void set_audio_video_block_id(int id);
    int get_audio_video_block_id();
    void gen_mipmaps(bool on);

    // ---- Read-backs into the CPU image ----
    // The image is made anew (size, format, buffer) whenever it cannot take the pixels.
    bool update_pixmap_rgb_u8_from_render_target(Renderer* renderer, GpuRenderTarget* target);
    bool update_pixmap_rgba_u8_from_render_target(Renderer* renderer, GpuRenderTarget* target);
    // Borrows the renderer's own copy of the target's pixels.
    bool update_pixmap_rgba_u8_from_render_target_v2(Renderer* renderer,
                                                     GpuRenderTarget* target);
    bool update_pixmap_rgba_u8_from_framebuffer(Renderer* renderer);

    // ---- Sampler state: stored, and applied at once to the bound texture with a renderer ----
    void set_filtering_mode(Renderer* renderer, SAMPLER_FILTERING_MODE mode);
    void set_addressing_mode(Renderer* renderer, SAMPLER_ADDRESSING_MODE mode);
    void set_anisotropy(Renderer* renderer, float anisotropy);
    SAMPLER_FILTERING_MODE get_filtering_mode();
    SAMPLER_ADDRESSING_MODE get_addressing_mode();
    float get_anisotropy();

    // ---- CPU-side edits of the image: on success the GPU copy is stale ----
    // All cube faces or all layers, else the image; refused as a creator refuses when the
    // texture would take more than a texture may in the new format.
    bool update_pixel_format(PIXEL_FORMAT format);
    // Whether the texture, at its size, kind and layers, stays within what a texture may take in
    // `format`; false logged with the texture's name.
    bool pixel_format_fits(PIXEL_FORMAT format);
    bool fill_with_noise(unsigned long count, const vec4& background, const vec4& noise,
                         unsigned int seed);
    bool inject_opacity_map_to_alpha_channel(Texture* opacity);
    bool update_alpha_channel_smooth(float threshold);
    bool update_alpha_channel_binary(const vec4& color, float tolerance);
    bool set_texel_1d(unsigned long i, const vec4& color);
    bool set_texel_1d_v2(unsigned long i, float* color);
    bool set_texel_2d(unsigned long x, unsigned long y, const vec4& color);
    bool set_texel_2d_v2(unsigned long x, unsigned long y, float* color);
    bool set_texel_2d_v3(unsigned long i, float* color);
    bool update_pixmap_rgb_u8(void* src);
    bool update_pixmap_rgba_u8(void* src);
    bool update_pixmap_r_u8(void* src);
    bool update_pixmap_rgb_f32(void* src);
    bool update_pixmap_rgba_f32(void* src);
    bool update_pixmap_r_f32(void* src);
    // On success the stale mark becomes `mark`: false declares the GPU copy current.
    bool flip_horizontal(bool mark);
    bool flip_vertical(bool mark);

    // ---- Readers ----
    bool get_texel_1d(unsigned long i, float* out);
    bool get_texel_2d_v1(unsigned long i, float* out);
    bool get_texel_2d_v2(unsigned long x, unsigned long y, float* out);

    // ---- 2D-array layers: false, touching nothing, for a layer at or past the count ----
    bool set_texel_2d_array_v1(unsigned long layer, unsigned long x, unsigned long y,
                               const vec4& color);
    bool set_texel_2d_array_v2(unsigned long layer, unsigned long x, unsigned long y,
                               float* color);
    bool set_texel_2d_array_v3(unsigned long layer, unsigned long i, float* color);
    bool get_texel_2d_array_v1(unsigned long layer, unsigned long i, float* out);
    bool get_texel_2d_array_v2(unsigned long layer, unsigned long x, unsigned long y,
                               float* out);
    bool update_pixmap_rgb_u8_2d_array(unsigned long layer, void* src);
    bool update_pixmap_rgba_u8_2d_array(unsigned long layer, void* src);
    bool update_pixmap_r_u8_2d_array(unsigned long layer, void* src);
    bool update_pixmap_rgb_f32_2d_array(unsigned long layer, void* src);
    bool update_pixmap_rgba_f32_2d_array(unsigned long layer, void* src);
    bool update_pixmap_r_f32_2d_array(unsigned long layer, void* src);

private:
    template <class Edit>
    bool edit_image(Edit edit);
    template <class Edit>
    bool edit_layer(unsigned long layer, Edit edit);
    Image* layer_image(unsigned long layer);
    bool plan_allows(TEXTURE_TYPE type, uint64_t width, uint64_t height, uint64_t images,
                     PIXEL_FORMAT format);
    bool init_from_render_target(unsigned int gl_name, GpuRenderTarget* target);
    bool update_pixmap_from_render_target(Renderer* renderer, GpuRenderTarget* target, bool rgba);
    // Makes the image width × height × 1 of `format` unless it already is, with a buffer.
    bool fit_image(uint64_t width, uint64_t height, PIXEL_FORMAT format);

    TextureData* data_ = nullptr;
    int audio_video_block_id_ = 0;
};

}  // namespace vyk
