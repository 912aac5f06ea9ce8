// The engine's CPU-side pixel buffer: what codecs decode into, what every texture keeps and
// what the GL upload reads. Converts between layouts, flips, fills (colour or noise), edits
// the alpha channel and reads or writes single pixels. It never logs: failures are false.
#pragma once

#include <cstdint>

#include "core/base/vec_u8.h"
#include "core/foundation/pixel_format.h"

namespace vyk {

struct vec3;
struct vec4;

class Image {
public:
    Image();
    virtual ~Image();
    // A copy must decide who owns the pixels: only assignment, which copies them, does.
    Image(const Image&) = delete;
    // Copies size, format and codec id, then the source's own pixels (8-bit first, else
    // float) into a buffer of this image's; a source with only codec pixels shares them.
    Image& operator=(const Image& src);

    // ---- Buffers ----
    // Frees the buffers this image owns; borrowed and codec pixels stay with their owners.
    bool cleanup();
    void set_codec_id(int id);
    int get_codec_id() const;
    // The own 8-bit buffer, else the codec pixels.
    unsigned char* get_u8_ptr() const;
    float* get_f32_ptr() const;
    // The image borrows the buffer: it must hold width × height × depth pixels of the
    // format and outlive the image's use of it; the image's own previous buffer is freed.
    void set_u8_ptr(unsigned char* pixels);
    void set_f32_ptr(float* pixels);
    // Pixels lent by the codec that decoded the image; only that codec frees them.
    unsigned char* get_codec_u8_ptr() const;
    void set_codec_u8_ptr(unsigned char* pixels);
    void _delete_u8_ptr();
    void _delete_f32_ptr();
    uint32_t get_pixel_format_num_channels() const;
    uint32_t get_pixel_format_size() const;

    // ---- Creation ----
    // Without allocation only records the size and format (any code).
    bool create(uint64_t w, uint64_t h, uint64_t d, PIXEL_FORMAT pixel_format, bool clear,
                bool allocate);
    bool _create_rgb_u8(uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool _create_rgba_u8(uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool _create_r_u8(uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool _create_rg_u8(uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool _create_rgb_f32(uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool _create_rgba_f32(uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool _create_r_f32(uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool _create_no_alloc(uint64_t w, uint64_t h, uint64_t d, PIXEL_FORMAT pixel_format);

    // ---- Whole-buffer writes; the caller picks the member of the image's layout ----
    bool update_pixmap_rgb_u8(const unsigned char* src);
    bool update_pixmap_rgba_u8(const unsigned char* src);
    bool update_pixmap_r_u8(const unsigned char* src);
    bool update_pixmap_rg_u8(const unsigned char* src);
    bool update_pixmap_rgb_f32(const float* src);
    bool update_pixmap_rgba_f32(const float* src);
    bool update_pixmap_r_f32(const float* src);
    bool fill_color_rgb_u8(uint8_t r, uint8_t g, uint8_t b);
    bool fill_color_rgba_u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    bool fill_color_rg_u8(uint8_t r, uint8_t g);
    bool fill_color_r_u8(uint8_t r);
    bool fill_color_rgb_f32(float r, float g, float b);
    bool fill_color_rgba_f32(float r, float g, float b, float a);

    // ---- Layout changes and flips ----
    // The layouts an image can be given: 1 to 7, 11 and 12.
    static bool converts_to(PIXEL_FORMAT target);
    bool update_pixel_format(PIXEL_FORMAT target);
    bool flip_vertical();
    bool flip_horizontal();
    bool _flip_vertical_rgb_u8();
    bool _flip_vertical_rgba_u8();
    bool _flip_vertical_r_u8();
    bool _flip_vertical_rg_u8();
    bool _flip_vertical_rgb_f32();
    bool _flip_vertical_rgba_f32();
    bool _flip_horizontal_rgb_u8();
    bool _flip_horizontal_rgba_u8();
    bool _flip_horizontal_r_u8();
    bool _flip_horizontal_rg_u8();
    bool _flip_horizontal_rgb_f32();
    bool _flip_horizontal_rgba_f32();
    bool convert_rgba_to_grey_alpha();

    // ---- Alpha channel ----
    bool update_alpha_channel_smooth(float threshold);
    bool update_alpha_channel_binary(const vec4& color, float tolerance);
    bool inject_opacity_map_to_alpha_channel(Image* opacity);

    // ---- Noise: count random pixels over a background, reproducible by seed ----
    bool fill_with_noise(uint64_t count, const vec4& background, const vec4& noise,
                         unsigned int seed);
    bool fill_with_noise_rgb_u8(uint64_t count, const vec3u8& background, const vec3u8& noise,
                                unsigned int seed);
    bool fill_with_noise_rgba_u8(uint64_t count, const vec4u8& background, const vec4u8& noise,
                                 unsigned int seed);
    bool fill_with_noise_rg_u8(uint64_t count, const vec2u8& background, const vec2u8& noise,
                               unsigned int seed);
    bool fill_with_noise_r_u8(uint64_t count, uint8_t background, uint8_t noise,
                              unsigned int seed);
    bool fill_with_noise_rgb_f32(uint64_t count, const vec3& background, const vec3& noise,
                                 unsigned int seed);
    bool fill_with_noise_rgba_f32(uint64_t count, const vec4& background, const vec4& noise,
                                  unsigned int seed);

    // ---- Single pixels: written in the layout's units (0 to 255 for 8-bit), read as 0 to 1.
    // x is not checked against the width: an x past the row end reaches into the next row.
    float get_r(uint64_t index) const;
    bool set_pixel_v2(uint64_t index, const float* value);
    bool set_pixel(uint64_t index, const vec4& value);
    bool set_pixel_1d(uint64_t index, const vec4& value);
    bool set_pixel_1d_v2(uint64_t index, const float* value);
    bool set_pixel_2d(uint64_t x, uint64_t y, const vec4& value);
    bool set_pixel_2d_v2(uint64_t x, uint64_t y, const float* value);
    bool get_pixel(uint64_t index, float* out) const;
    bool get_pixel_2d(uint64_t x, uint64_t y, float* out) const;

    // The one float-to-byte rule of the engine: × 255, truncated toward zero, low 8 bits
    // kept, nothing clamped (1.5 gives 126); kept because scripts and files rely on it.
    static uint8_t float_to_u8(float value);
    // The same truncation without the scaling, for values already in byte units.
    static uint8_t truncate_to_u8(float value);

    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t depth = 0;
    PIXEL_FORMAT format = PIXEL_FORMAT_NONE;

private:
    struct Layout;
    static const Layout& layout_of(PIXEL_FORMAT code);

    uint64_t num_pixels_2d() const;
    uint64_t num_pixels_stored() const;
    bool create_layout(PIXEL_FORMAT code, uint64_t w, uint64_t h, uint64_t d, bool clear);
    bool flip(bool vertical, uint32_t pixel_size, bool is_float);
    bool own_codec_copy();
    bool convert_pixels(const Layout& from, const Layout& to);
    void take_u8(unsigned char* pixels);
    void take_f32(float* pixels);

    // Ownership is kept per buffer, so that borrowing one kind never frees, nor leaks,
    // the other.
    bool owns_u8_ = false;
    bool owns_f32_ = false;
    unsigned char* u8_ = nullptr;
    float* f32_ = nullptr;
    unsigned char* codec_u8_ = nullptr;
    int codec_id_ = 0;
};

}  // namespace vyk
