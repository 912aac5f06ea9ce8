// CPU images: one table of layouts by pixel-format code, and one mechanism per operation
// family (create, copy in, fill, convert, flip, noise, alpha, single pixels) over it.
#include "core/gpu/image.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#include "core/base/math.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"

namespace vyk {

// `channels` and `size` are what the format reports; `stored` is how many components a pixel
// holds in the buffer, which codes 8 to 10 have (their float data) although they report none.
struct Image::Layout {
    uint32_t channels;
    uint32_t size;
    uint32_t stored;
    // Tells which of the two buffers the format lives in: f32_ when true, u8_ when false.
    bool is_float;
};

// The row position is the format code, so a new format has to go at its own index. Codes outside
// the table get the empty layout, which lets callers use the result without a null check.
const Image::Layout& Image::layout_of(PIXEL_FORMAT code)
{
    static const Layout none = {0, 0, 0, false};
    static const Layout table[] = {
        none,                 // 0
        {3, 3, 3, false},     // 1 RGB
        {3, 3, 3, false},     // 2 BGR
        {4, 4, 4, false},     // 3 RGBA
        {4, 4, 4, false},     // 4 BGRA
        {3, 12, 3, true},     // 5 RGB float
        {4, 16, 4, true},     // 6 RGBA float
        {1, 4, 1, true},      // 7 R float
        {0, 0, 3, true},      // 8 RGB float, half on the GPU
        {0, 0, 4, true},      // 9 RGBA float, half on the GPU
        {0, 0, 1, true},      // 10 R float, half on the GPU
        {1, 1, 1, false},     // 11 R
        {2, 2, 2, false},     // 12 RG
    };
    const int index = static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(sizeof(table) / sizeof(table[0])))
        return none;
    return table[index];
}

namespace {

// Component count of w × h × d pixels; false when it, or its size in bytes, does not fit.
bool element_count(uint64_t w, uint64_t h, uint64_t d, uint64_t components, uint64_t* out)
{
    // The byte test multiplies by the size of a float even for 8-bit images, so one limit serves
    // both kinds. For 1920 × 1080 × 1 with 4 components, n is 8294400 and the tested size 33177600
    // bytes. A zero width or height succeeds with a count of 0, and the output is written on
    // success only.
    uint64_t n = 0;
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(w, h, &n) || __builtin_mul_overflow(n, d, &n) ||
        __builtin_mul_overflow(n, components, &n) ||
        __builtin_mul_overflow(n, uint64_t{sizeof(float)}, &bytes))
        return false;
    *out = n;
    return true;
}

// The caller owns the block and frees it with delete[]. Null means that memory ran out: a count of
// 0 still gives a non-null pointer, so an empty image is not mistaken for a failure. Without
// `clear` the contents are undefined and must be written before they are read.
template <typename T>
T* allocate(uint64_t count, bool clear)
{
    T* p = new (std::nothrow) T[count];
    if (p && clear)
        std::memset(p, 0, count * sizeof(T));
    return p;
}

// ---- Component conversion: raw within a kind, scaled between 8-bit and float ----
inline uint8_t convert(uint8_t v, uint8_t*) { return v; }
// The unnamed pointer argument only selects the overload by target type; its value is not used. A
// byte of 255 becomes 1.0 and 51 becomes 0.2.
inline float convert(uint8_t v, float*) { return static_cast<float>(v) / 255.0f; }
inline uint8_t convert(float v, uint8_t*) { return Image::float_to_u8(v); }
inline float convert(float v, float*) { return v; }
inline uint8_t opaque(uint8_t*) { return 255; }
inline float opaque(float*) { return 1.0f; }

// Channels carry over by position and missing ones are 0, but a target alpha is always
// opaque: alpha never survives a change of layout.
template <typename S, typename D>
void convert_buffer(const S* src, uint32_t src_channels, D* dst, uint32_t dst_channels,
                    uint64_t n)
{
    // Source and target advance by their own channel counts. RGB bytes (10, 20, 30) become RGBA
    // (10, 20, 30, 255), and a single R of 10 becomes RGB (10, 0, 0).
    for (uint64_t i = 0; i < n; ++i, src += src_channels, dst += dst_channels) {
        for (uint32_t c = 0; c < dst_channels; ++c) {
            // Only a fourth channel counts as alpha here; the second channel of a two-channel
            // image is converted like a colour.
            if (c == 3)
                dst[c] = opaque(dst);
            else
                dst[c] = c < src_channels ? convert(src[c], dst) : D(0);
        }
    }
}

// `value` must hold at least `channels` components; it is repeated for each of the n pixels.
template <typename T>
void fill_pixels(T* buffer, uint64_t n, const T* value, uint32_t channels)
{
    for (uint64_t i = 0; i < n; ++i, buffer += channels)
        std::copy(value, value + channels, buffer);
}

// Draws n positions with the engine's generator, x first; a draw of exactly the width or
// height (the generator's upper end) is kept on the last column or row.
template <typename Put>
void draw_noise(uint64_t n, uint64_t w, uint64_t h, unsigned int seed, Put put)
{
    // Seeding on each call makes the positions depend on the seed and not on numbers drawn
    // earlier.
    Math::srnd(seed);
    for (uint64_t i = 0; i < n; ++i) {
        // The two draws are separate statements because the order of evaluation within one
        // expression would not be fixed, and x must take the first number.
        uint64_t x = static_cast<uint64_t>(Math::rnd(0.0f, static_cast<float>(w)));
        uint64_t y = static_cast<uint64_t>(Math::rnd(0.0f, static_cast<float>(h)));
        // For a width of 4 a draw of 4.0 becomes column 3. With a width or height of 0 the
        // subtraction would wrap, but the caller's n is 0 then and the loop does not run.
        x = std::min(x, w - 1);
        y = std::min(y, h - 1);
        // The linear index of the pixel: with a width of 4, column 3 of row 2 is index 11.
        // Positions may repeat, so fewer than n different pixels can end up changed.
        put(y * w + x);
    }
}

}  // namespace

// ---- Lifetime and buffers ----

Image::Image() = default;

Image::~Image() { cleanup(); }

// Makes a deep copy of the pixels the source holds itself, but shares the codec's pixels by
// pointer when the source has no buffer for its format.
Image& Image::operator=(const Image& src)
{
    // Without this test a self-assignment would free the very buffer it is about to copy from.
    if (this == &src)
        return *this;
    width = src.width;
    height = src.height;
    depth = src.depth;
    format = src.format;
    codec_id_ = src.codec_id_;
    // The buffer that matches the format is copied: a leftover buffer of the other kind may
    // be sized for an earlier layout.
    const Layout& l = layout_of(format);
    // Size, depth and format were copied above, so this counts the source's components. A 4 × 2
    // RGBA image of depth 0 gives 8 × 4 = 32.
    const uint64_t n = num_pixels_stored() * l.stored;
    if (!l.is_float && src.u8_) {
        // The old buffer goes before the new one is made, so a failed allocation leaves the new
        // size and format with no pixels of that kind.
        _delete_u8_ptr();
        unsigned char* copy = allocate<unsigned char>(n, false);
        if (copy) {
            std::memcpy(copy, src.u8_, n);
            take_u8(copy);
        }
    } else if (l.is_float && src.f32_) {
        _delete_f32_ptr();
        float* copy = allocate<float>(n, false);
        if (copy) {
            std::memcpy(copy, src.f32_, n * sizeof(float));
            take_f32(copy);
        }
    } else {
        // Only the pointer is copied, so both images then read the same codec memory.
        codec_u8_ = src.codec_u8_;
    }
    return *this;
}

// Frees owned buffers only. Borrowed pointers and the codec's pointer stay set, and so do the size
// and format.
bool Image::cleanup()
{
    if (owns_u8_)
        _delete_u8_ptr();
    if (owns_f32_)
        _delete_f32_ptr();
    return true;
}

void Image::set_codec_id(int id) { codec_id_ = id; }

int Image::get_codec_id() const { return codec_id_; }

// The image's own pixels win over the codec's, so null means that neither is set.
unsigned char* Image::get_u8_ptr() const { return u8_ ? u8_ : codec_u8_; }

float* Image::get_f32_ptr() const { return f32_; }

// The image borrows the pointer and will not free it, so the caller has to keep the pixels alive
// while the image uses them.
void Image::set_u8_ptr(unsigned char* pixels)
{
    // Passing the current pointer keeps its ownership as it was. Without this return an owned
    // buffer would be freed and then stored again.
    if (pixels == u8_)
        return;
    _delete_u8_ptr();
    u8_ = pixels;
    owns_u8_ = false;
}

// Follows the same borrowing rule as set_u8_ptr, for the float buffer.
void Image::set_f32_ptr(float* pixels)
{
    if (pixels == f32_)
        return;
    _delete_f32_ptr();
    f32_ = pixels;
    owns_f32_ = false;
}

unsigned char* Image::get_codec_u8_ptr() const { return codec_u8_; }

// The codec's pixels are borrowed too: neither cleanup nor the delete methods free them.
void Image::set_codec_u8_ptr(unsigned char* pixels) { codec_u8_ = pixels; }

void Image::_delete_u8_ptr()
{
    // The flag is not reset here. That does no harm while the pointer is null, and each method
    // that stores a new pointer sets the flag again.
    if (owns_u8_)
        delete[] u8_;
    u8_ = nullptr;
}

void Image::_delete_f32_ptr()
{
    if (owns_f32_)
        delete[] f32_;
    f32_ = nullptr;
}

// Hands ownership to the image. The block must come from new[], since delete[] releases it, and
// must not be the current buffer, which is freed first.
void Image::take_u8(unsigned char* pixels)
{
    _delete_u8_ptr();
    u8_ = pixels;
    owns_u8_ = true;
}

void Image::take_f32(float* pixels)
{
    _delete_f32_ptr();
    f32_ = pixels;
    owns_f32_ = true;
}

// Gives 0 for codes 8 to 10 and for unknown codes, as does the size below, which is in bytes per
// pixel.
uint32_t Image::get_pixel_format_num_channels() const { return layout_of(format).channels; }

uint32_t Image::get_pixel_format_size() const { return layout_of(format).size; }

// Depth is left out, so the operations built on this count work on the first layer only.
uint64_t Image::num_pixels_2d() const { return width * height; }

// A depth of 0 still holds one layer, so that every operation over width × height pixels
// stays inside what the image allocated.
uint64_t Image::num_pixels_stored() const { return width * height * std::max<uint64_t>(depth, 1); }

// Truncates toward zero and keeps the low byte, without clamping. The range test is written
// negated so that NaN, which fails every comparison, also gives 0.
uint8_t Image::truncate_to_u8(float value)
{
    // Out of the 32-bit range the truncation has no value; the processor's answer there,
    // the lowest integer, keeps 0 as its low byte.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return 0;
    // Going through a signed and then an unsigned integer makes the wrap well defined: 300.7
    // becomes 300 and then 44, and −1.0 becomes 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

// Maps 1.0 to 255 and 0.5 to 127, since 127.5 is truncated. Values above 1 wrap: 1.5 gives 382 and
// then 126.
uint8_t Image::float_to_u8(float value) { return truncate_to_u8(value * 255.0f); }

// ---- Creation ----

bool Image::create(uint64_t w, uint64_t h, uint64_t d, PIXEL_FORMAT pixel_format, bool clear,
                   bool allocate_pixels)
{
    // Without allocation any format code is accepted, including those the switch below refuses.
    if (!allocate_pixels)
        return _create_no_alloc(w, h, d, pixel_format);
    switch (pixel_format) {
    case PIXEL_FORMAT_RGB_U8:
    case PIXEL_FORMAT_BGR_U8:
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8:
    case PIXEL_FORMAT_RGB_F32:
    case PIXEL_FORMAT_RGBA_F32:
    case PIXEL_FORMAT_R_F32:
    case PIXEL_FORMAT_R_U8:
    case PIXEL_FORMAT_RG_U8:
        return create_layout(pixel_format, w, h, d, clear);
    // Codes 8 to 10 end here as well, so they can only be set without allocation. The image is
    // left unchanged.
    default:
        return false;
    }
}

// The new buffer is made before the old one goes, so a failed allocation leaves the image
// exactly as it was.
bool Image::create_layout(PIXEL_FORMAT code, uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    // The overflow check uses at least one layer, so a depth of 0 allocates like a depth of 1,
    // while the depth stored below stays 0.
    const Layout& l = layout_of(code);
    uint64_t count = 0;
    if (!element_count(w, h, std::max<uint64_t>(d, 1), l.stored, &count))
        return false;
    if (l.is_float) {
        float* pixels = allocate<float>(count, clear);
        if (!pixels)
            return false;
        // From here on nothing can fail, so the size and format are written only once the matching
        // buffer is in place.
        take_f32(pixels);
    } else {
        unsigned char* pixels = allocate<unsigned char>(count, clear);
        if (!pixels)
            return false;
        take_u8(pixels);
    }
    width = w;
    height = h;
    depth = d;
    format = code;
    return true;
}

// This and the other fixed-format creators report false when the size overflows or memory runs
// out, and the old picture is kept then.
bool Image::_create_rgb_u8(uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    return create_layout(PIXEL_FORMAT_RGB_U8, w, h, d, clear);
}

bool Image::_create_rgba_u8(uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    return create_layout(PIXEL_FORMAT_RGBA_U8, w, h, d, clear);
}

bool Image::_create_r_u8(uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    return create_layout(PIXEL_FORMAT_R_U8, w, h, d, clear);
}

bool Image::_create_rg_u8(uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    return create_layout(PIXEL_FORMAT_RG_U8, w, h, d, clear);
}

bool Image::_create_rgb_f32(uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    return create_layout(PIXEL_FORMAT_RGB_F32, w, h, d, clear);
}

bool Image::_create_rgba_f32(uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    return create_layout(PIXEL_FORMAT_RGBA_F32, w, h, d, clear);
}

bool Image::_create_r_f32(uint64_t w, uint64_t h, uint64_t d, bool clear)
{
    return create_layout(PIXEL_FORMAT_R_F32, w, h, d, clear);
}

// Changes the description only: no buffer is made, freed or resized. Pixels that fit the new size
// and format have to be supplied separately, through a set method or by the codec.
bool Image::_create_no_alloc(uint64_t w, uint64_t h, uint64_t d, PIXEL_FORMAT pixel_format)
{
    width = w;
    height = h;
    depth = d;
    format = pixel_format;
    return true;
}

// ---- Whole-buffer writes ----

namespace {

// `channels` is fixed by the calling method and is not compared with the format, so the buffer
// must already have that layout. `src` must hold n_pixels × channels components and must not
// overlap the buffer.
template <typename T>
bool copy_in(T* buffer, const T* src, uint64_t n_pixels, uint32_t channels)
{
    if (!buffer || !src)
        return false;
    std::memcpy(buffer, src, n_pixels * channels * sizeof(T));
    return true;
}

// The length of the list is the channel count: {r, g, b} writes three components per pixel.
template <typename T>
bool fill_all(T* buffer, uint64_t n_pixels, std::initializer_list<T> value)
{
    if (!buffer)
        return false;
    fill_pixels(buffer, n_pixels, value.begin(), static_cast<uint32_t>(value.size()));
    return true;
}

}  // namespace

// Needs a buffer held in u8_; an image that has only the codec's pixels gives false. The other
// 8-bit updates and fills follow the same rule.
bool Image::update_pixmap_rgb_u8(const unsigned char* src)
{
    return copy_in(u8_, src, num_pixels_2d(), 3);
}

bool Image::update_pixmap_rgba_u8(const unsigned char* src)
{
    return copy_in(u8_, src, num_pixels_2d(), 4);
}

bool Image::update_pixmap_r_u8(const unsigned char* src)
{
    return copy_in(u8_, src, num_pixels_2d(), 1);
}

bool Image::update_pixmap_rg_u8(const unsigned char* src)
{
    return copy_in(u8_, src, num_pixels_2d(), 2);
}

// The float updates and fills work on f32_ and store the values without scaling.
bool Image::update_pixmap_rgb_f32(const float* src)
{
    return copy_in(f32_, src, num_pixels_2d(), 3);
}

bool Image::update_pixmap_rgba_f32(const float* src)
{
    return copy_in(f32_, src, num_pixels_2d(), 4);
}

bool Image::update_pixmap_r_f32(const float* src)
{
    return copy_in(f32_, src, num_pixels_2d(), 1);
}

// The components are byte values and are stored in argument order, so r is the first byte of each
// pixel.
bool Image::fill_color_rgb_u8(uint8_t r, uint8_t g, uint8_t b)
{
    return fill_all<uint8_t>(u8_, num_pixels_2d(), {r, g, b});
}

bool Image::fill_color_rgba_u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return fill_all<uint8_t>(u8_, num_pixels_2d(), {r, g, b, a});
}

bool Image::fill_color_rg_u8(uint8_t r, uint8_t g)
{
    return fill_all<uint8_t>(u8_, num_pixels_2d(), {r, g});
}

bool Image::fill_color_r_u8(uint8_t r) { return fill_all<uint8_t>(u8_, num_pixels_2d(), {r}); }

bool Image::fill_color_rgb_f32(float r, float g, float b)
{
    return fill_all<float>(f32_, num_pixels_2d(), {r, g, b});
}

bool Image::fill_color_rgba_f32(float r, float g, float b, float a)
{
    return fill_all<float>(f32_, num_pixels_2d(), {r, g, b, a});
}

// ---- Layout changes ----

bool Image::converts_to(PIXEL_FORMAT target)
{
    // The range test relies on the codes from RGB bytes to R float being consecutive, 1 to 7 in
    // the layout table. Codes 8 to 10 are left out on purpose of the test, so they can be a source
    // but not a target.
    return (target >= PIXEL_FORMAT_RGB_U8 && target <= PIXEL_FORMAT_R_F32) ||
           target == PIXEL_FORMAT_R_U8 || target == PIXEL_FORMAT_RG_U8;
}

bool Image::update_pixel_format(PIXEL_FORMAT target)
{
    // An unchanged format succeeds even when the image has no pixels.
    if (target == format)
        return true;
    if (!converts_to(target))
        return false;
    const Layout& from = layout_of(format);
    const Layout& to = layout_of(target);
    // The other channel order of the same layout, and a source without a CPU layout, only
    // change the label that the GPU upload reads.
    const bool relabel =
        from.channels == 0 || (from.is_float == to.is_float && from.channels == to.channels);
    // RGB to BGR only relabels and moves no bytes, while RGB to RGBA or bytes to floats rewrites
    // the buffer.
    if (!relabel && !convert_pixels(from, to))
        return false;
    // The label changes last, so a failed conversion leaves both the pixels and the format as they
    // were.
    format = target;
    return true;
}

// Rewrites every stored layer into a new buffer of the target layout. The caller sets the format
// afterwards.
bool Image::convert_pixels(const Layout& from, const Layout& to)
{
    // At most one of the two sources is set, chosen by the current format's kind. The codec's
    // pixels serve as a byte source when the image has none of its own.
    const unsigned char* src_u8 = from.is_float ? nullptr : get_u8_ptr();
    const float* src_f32 = from.is_float ? f32_ : nullptr;
    if (!src_u8 && !src_f32)
        return false;
    const uint64_t n = num_pixels_stored();
    unsigned char* dst_u8 = nullptr;
    float* dst_f32 = nullptr;
    // The target is allocated while the source is still intact, so running out of memory loses
    // nothing.
    if (to.is_float)
        dst_f32 = allocate<float>(n * to.channels, false);
    else
        dst_u8 = allocate<unsigned char>(n * to.channels, false);
    if (!dst_u8 && !dst_f32)
        return false;

    // Exactly one source and one target are non-null here, so the four branches cover every
    // pairing of bytes and floats.
    if (src_u8 && dst_u8)
        convert_buffer(src_u8, from.channels, dst_u8, to.channels, n);
    else if (src_u8)
        convert_buffer(src_u8, from.channels, dst_f32, to.channels, n);
    else if (dst_u8)
        convert_buffer(src_f32, from.channels, dst_u8, to.channels, n);
    else
        convert_buffer(src_f32, from.channels, dst_f32, to.channels, n);

    // The source is freed by its own kind because the take methods below free only a buffer of the
    // target's kind. Going from bytes to floats would otherwise leave the old bytes in u8_. When
    // the source was the codec's pixels, u8_ is null and nothing is freed.
    if (from.is_float)
        _delete_f32_ptr();
    else
        _delete_u8_ptr();
    if (dst_u8)
        take_u8(dst_u8);
    else
        take_f32(dst_f32);
    return true;
}

// Packs four bytes per pixel into two, for all stored layers.
bool Image::convert_rgba_to_grey_alpha()
{
    if (format != PIXEL_FORMAT_RGBA_U8 && format != PIXEL_FORMAT_BGRA_U8)
        return false;
    const unsigned char* src = get_u8_ptr();
    if (!src)
        return false;
    const uint64_t n = num_pixels_stored();
    unsigned char* dst = allocate<unsigned char>(n * 2, false);
    if (!dst)
        return false;
    for (uint64_t i = 0; i < n; ++i) {
        // Grey is simply the first byte, with no weighting of the colours: (10, 20, 30, 40)
        // becomes (10, 40). For BGRA data that first byte is blue.
        dst[i * 2] = src[i * 4];
        dst[i * 2 + 1] = src[i * 4 + 3];
    }
    _delete_u8_ptr();
    take_u8(dst);
    // The new buffer has two bytes per pixel, so the format must change with it or later reads
    // would step too far.
    format = PIXEL_FORMAT_RG_U8;
    return true;
}

// ---- Flips ----

bool Image::flip_vertical()
{
    // Picks the flip by bytes per pixel, so both channel orders share one method. Formats not
    // listed, such as single-channel float, give false.
    switch (format) {
    case PIXEL_FORMAT_RGB_U8:
    case PIXEL_FORMAT_BGR_U8: return _flip_vertical_rgb_u8();
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8: return _flip_vertical_rgba_u8();
    case PIXEL_FORMAT_R_U8: return _flip_vertical_r_u8();
    case PIXEL_FORMAT_RG_U8: return _flip_vertical_rg_u8();
    case PIXEL_FORMAT_RGB_F32: return _flip_vertical_rgb_f32();
    case PIXEL_FORMAT_RGBA_F32: return _flip_vertical_rgba_f32();
    default: return false;
    }
}

bool Image::flip_horizontal()
{
    switch (format) {
    case PIXEL_FORMAT_RGB_U8:
    case PIXEL_FORMAT_BGR_U8: return _flip_horizontal_rgb_u8();
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8: return _flip_horizontal_rgba_u8();
    case PIXEL_FORMAT_R_U8: return _flip_horizontal_r_u8();
    case PIXEL_FORMAT_RG_U8: return _flip_horizontal_rg_u8();
    case PIXEL_FORMAT_RGB_F32: return _flip_horizontal_rgb_f32();
    case PIXEL_FORMAT_RGBA_F32: return _flip_horizontal_rgba_f32();
    default: return false;
    }
}

bool Image::_flip_vertical_rgb_u8() { return flip(true, 3, false); }
bool Image::_flip_vertical_rgba_u8() { return flip(true, 4, false); }
bool Image::_flip_vertical_r_u8() { return flip(true, 1, false); }
bool Image::_flip_vertical_rg_u8() { return flip(true, 2, false); }
// Sizes are in bytes: three floats make 12, four make 16.
bool Image::_flip_vertical_rgb_f32() { return flip(true, 12, true); }
bool Image::_flip_vertical_rgba_f32() { return flip(true, 16, true); }
bool Image::_flip_horizontal_rgb_u8() { return flip(false, 3, false); }
bool Image::_flip_horizontal_rgba_u8() { return flip(false, 4, false); }
bool Image::_flip_horizontal_r_u8() { return flip(false, 1, false); }
bool Image::_flip_horizontal_rg_u8() { return flip(false, 2, false); }
bool Image::_flip_horizontal_rgb_f32() { return flip(false, 12, true); }
bool Image::_flip_horizontal_rgba_f32() { return flip(false, 16, true); }

// The codec's pixels are never changed: the image flips a copy of its own.
bool Image::own_codec_copy()
{
    const unsigned char* codec = codec_u8_;
    const uint32_t size = get_pixel_format_size();
    // The float test comes first because create would fill f32_ for such a format and leave u8_
    // null for the copy below. The depth becomes 1, which matches the single layer that is copied.
    if (layout_of(format).is_float || !create(width, height, 1, format, false, true))
        return false;
    std::memcpy(u8_, codec, num_pixels_2d() * size);
    return true;
}

// Swaps whole pixels or rows in place as raw bytes, so one routine serves both buffers. Only the
// first layer is flipped.
bool Image::flip(bool vertical, uint32_t pixel_size, bool is_float)
{
    unsigned char* data = nullptr;
    if (is_float) {
        data = reinterpret_cast<unsigned char*>(f32_);
    } else {
        // A copy of the codec's pixels must have the member's pixel size, or the flip
        // would reach past it.
        if (!u8_ && codec_u8_ && get_pixel_format_size() == pixel_size)
            own_codec_copy();
        data = u8_;
    }
    if (!data)
        return false;
    const uint64_t row = width * pixel_size;
    if (vertical) {
        // Half the height is enough since each step places two rows. With a height of 5, rows 0
        // and 4 and rows 1 and 3 change places, and row 2 stays.
        for (uint64_t j = 0; j < height / 2; ++j) {
            unsigned char* top = data + j * row;
            std::swap_ranges(top, top + row, data + (height - 1 - j) * row);
        }
        return true;
    }
    for (uint64_t j = 0; j < height; ++j) {
        unsigned char* line = data + j * row;
        // Swapping whole pixels keeps the channel order. In a 5-pixel RGB row the first step
        // exchanges bytes 0 to 2 with bytes 12 to 14.
        for (uint64_t i = 0; i < width / 2; ++i) {
            unsigned char* left = line + i * pixel_size;
            std::swap_ranges(left, left + pixel_size, line + (width - 1 - i) * pixel_size);
        }
    }
    return true;
}

// ---- Alpha channel ----

bool Image::update_alpha_channel_smooth(float threshold)
{
    // Sets alpha from brightness: a pixel whose mean colour is below the threshold gets that mean
    // as alpha, and the others become opaque.
    const uint64_t n = num_pixels_2d();
    if (format == PIXEL_FORMAT_RGBA_U8 || format == PIXEL_FORMAT_BGRA_U8) {
        unsigned char* p = get_u8_ptr();
        if (!p)
            return false;
        // For byte images the threshold is in byte units, such as 64, and wraps like any other
        // truncated value: 300 acts as 44.
        const int t = truncate_to_u8(threshold);
        for (uint64_t i = 0; i < n; ++i, p += 4) {
            // The bytes are summed as ints, so the sum cannot overflow. With a threshold of 64,
            // (10, 20, 40) has the mean 23 and gets alpha 23, while (100, 100, 100) gets 255.
            const int m = (p[0] + p[1] + p[2]) / 3;
            p[3] = static_cast<unsigned char>(m < t ? m : 255);
        }
        return true;
    }
    if (format == PIXEL_FORMAT_RGBA_F32 && f32_) {
        float* p = f32_;
        for (uint64_t i = 0; i < n; ++i, p += 4) {
            // Here the threshold is in the same unscaled units as the float pixels.
            const double m = (p[0] + p[1] + p[2]) / 3.0;
            p[3] = threshold > m ? static_cast<float>(m) : 1.0f;
        }
        return true;
    }
    return false;
}

namespace {

// Writes `clear` into the alpha of pixels that match the key and `solid` into the rest, so earlier
// alpha values are lost.
template <typename T>
void key_alpha(T* p, uint64_t n, const float key[3], float tolerance, T clear, T solid)
{
    for (uint64_t i = 0; i < n; ++i, p += 4) {
        bool match = true;
        for (int c = 0; c < 3; ++c) {
            const float s = static_cast<float>(p[c]);
            // All three channels must lie within the tolerance, bounds included. With a key of 100
            // and a tolerance of 5, the values 95 to 105 match and 106 does not. A NaN never
            // matches, and a negative tolerance matches nothing.
            match = match && key[c] - tolerance <= s && s <= key[c] + tolerance;
        }
        p[3] = match ? clear : solid;
    }
}

}  // namespace

// Only x, y and z of the colour are compared; w has no effect.
bool Image::update_alpha_channel_binary(const vec4& color, float tolerance)
{
    const uint64_t n = num_pixels_2d();
    if (format == PIXEL_FORMAT_RGBA_U8 || format == PIXEL_FORMAT_BGRA_U8) {
        unsigned char* p = get_u8_ptr();
        if (!p)
            return false;
        // The key is in byte units, like the pixels: no scaling.
        const float key[3] = {static_cast<float>(truncate_to_u8(color.x)),
                              static_cast<float>(truncate_to_u8(color.y)),
                              static_cast<float>(truncate_to_u8(color.z))};
        key_alpha<unsigned char>(p, n, key, tolerance, 0, 255);
        return true;
    }
    if (format == PIXEL_FORMAT_RGBA_F32 && f32_) {
        // Float pixels are compared unscaled, so key and tolerance must be in the pixels' own
        // units.
        const float key[3] = {color.x, color.y, color.z};
        key_alpha<float>(f32_, n, key, tolerance, 0.0f, 1.0f);
        return true;
    }
    return false;
}

bool Image::inject_opacity_map_to_alpha_channel(Image* opacity)
{
    // Width and height must agree because both images are read by the same linear index; depth is
    // not compared.
    if (!opacity || opacity->width != width || opacity->height != height)
        return false;
    // An opacity image without pixels would read as −1 everywhere: refuse it instead.
    const Layout& o = layout_of(opacity->format);
    // The test mirrors the cases in which get_r can deliver a value for the opacity image's
    // format.
    const bool readable = o.is_float ? opacity->f32_ != nullptr
                                     : o.channels > 0 && opacity->get_u8_ptr() != nullptr;
    if (!readable)
        return false;
    const uint64_t n = num_pixels_2d();
    // Locate the alpha byte as i × step + offset: byte 3 of each four for RGBA and BGRA, byte 1 of
    // each two for RG.
    uint32_t step = 0;
    uint32_t offset = 0;
    switch (format) {
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8: step = 4; offset = 3; break;
    case PIXEL_FORMAT_RG_U8: step = 2; offset = 1; break;
    case PIXEL_FORMAT_RGBA_F32:
    // The half-float label shares this branch because its CPU data is four full floats per pixel.
    case PIXEL_FORMAT_RGBA_F16: {
        if (!f32_)
            return false;
        for (uint64_t i = 0; i < n; ++i)
            f32_[i * 4 + 3] = opacity->get_r(i);
        return true;
    }
    default: return false;
    }
    unsigned char* p = get_u8_ptr();
    if (!p)
        return false;
    // get_r gives byte sources on a 0 to 1 scale, so byte and float opacity maps both go through
    // the same conversion back to bytes.
    for (uint64_t i = 0; i < n; ++i)
        p[i * step + offset] = float_to_u8(opacity->get_r(i));
    return true;
}

// ---- Noise ----

bool Image::fill_with_noise(uint64_t count, const vec4& background, const vec4& noise,
                            unsigned int seed)
{
    // Colours come in on a 0 to 1 scale for every format handled here, and only the byte formats
    // scale them by 255.
    auto u8 = float_to_u8;
    switch (format) {
    case PIXEL_FORMAT_RGB_U8:
    case PIXEL_FORMAT_BGR_U8:
        return fill_with_noise_rgb_u8(count, {u8(background.x), u8(background.y), u8(background.z)},
                                      {u8(noise.x), u8(noise.y), u8(noise.z)}, seed);
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8:
        return fill_with_noise_rgba_u8(
            count, {u8(background.x), u8(background.y), u8(background.z), u8(background.w)},
            {u8(noise.x), u8(noise.y), u8(noise.z), u8(noise.w)}, seed);
    case PIXEL_FORMAT_RGB_F32:
        return fill_with_noise_rgb_f32(count, vec3(background.x, background.y, background.z),
                                       vec3(noise.x, noise.y, noise.z), seed);
    case PIXEL_FORMAT_RGBA_F32:
        return fill_with_noise_rgba_f32(count, background, noise, seed);
    // One- and two-channel images are not dispatched here; their own noise methods take byte
    // values directly.
    default:
        return false;
    }
}

namespace {

template <typename T>
bool noise_fill(T* buffer, uint64_t w, uint64_t h, uint64_t count, const T* background,
                const T* noise, uint32_t channels, unsigned int seed)
{
    if (!buffer)
        return false;
    // Draws at most as many positions as there are pixels. This also makes n 0 for an empty image,
    // which draw_noise depends on.
    const uint64_t n = std::min(count, w * h);
    // The background has to be laid first, or it would wipe out the noise.
    fill_pixels(buffer, w * h, background, channels);
    draw_noise(n, w, h, seed, [&](uint64_t index) {
        std::copy(noise, noise + channels, buffer + index * channels);
    });
    return true;
}

}  // namespace

bool Image::fill_with_noise_rgb_u8(uint64_t count, const vec3u8& background, const vec3u8& noise,
                                   unsigned int seed)
{
    // The components are unpacked into plain arrays because noise_fill copies them by pointer and
    // channel count.
    const uint8_t b[] = {background.x, background.y, background.z};
    const uint8_t v[] = {noise.x, noise.y, noise.z};
    return noise_fill(u8_, width, height, count, b, v, 3, seed);
}

bool Image::fill_with_noise_rgba_u8(uint64_t count, const vec4u8& background,
                                    const vec4u8& noise, unsigned int seed)
{
    const uint8_t b[] = {background.x, background.y, background.z, background.w};
    const uint8_t v[] = {noise.x, noise.y, noise.z, noise.w};
    return noise_fill(u8_, width, height, count, b, v, 4, seed);
}

bool Image::fill_with_noise_rg_u8(uint64_t count, const vec2u8& background, const vec2u8& noise,
                                  unsigned int seed)
{
    const uint8_t b[] = {background.x, background.y};
    const uint8_t v[] = {noise.x, noise.y};
    return noise_fill(u8_, width, height, count, b, v, 2, seed);
}

bool Image::fill_with_noise_r_u8(uint64_t count, uint8_t background, uint8_t noise,
                                 unsigned int seed)
{
    // One channel needs no array: the address of each parameter serves as a block of one
    // component.
    return noise_fill(u8_, width, height, count, &background, &noise, 1, seed);
}

bool Image::fill_with_noise_rgb_f32(uint64_t count, const vec3& background, const vec3& noise,
                                    unsigned int seed)
{
    const float b[] = {background.x, background.y, background.z};
    const float v[] = {noise.x, noise.y, noise.z};
    return noise_fill(f32_, width, height, count, b, v, 3, seed);
}

bool Image::fill_with_noise_rgba_f32(uint64_t count, const vec4& background, const vec4& noise,
                                     unsigned int seed)
{
    const float b[] = {background.x, background.y, background.z, background.w};
    const float v[] = {noise.x, noise.y, noise.z, noise.w};
    return noise_fill(f32_, width, height, count, b, v, 4, seed);
}

// ---- Single pixels ----

float Image::get_r(uint64_t index) const
{
    // −1 marks a pixel that cannot be read. Byte images yield 0 to 1, so for them it cannot be
    // mistaken for a value.
    if (index >= num_pixels_2d())
        return -1.0f;
    const Layout& l = layout_of(format);
    const unsigned char* u8 = get_u8_ptr();
    if (!l.is_float && l.channels > 0 && u8)
        return static_cast<float>(u8[index * l.channels]) / 255.0f;
    // The step is the stored count, not the reported one, which is 0 for codes 8 to 10. Pixel 2 of
    // an RGBA half-float image is read from f32_[8].
    if (l.is_float && f32_)
        return f32_[index * l.stored];
    return -1.0f;
}

// `value` must hold as many floats as the format has channels. The codec's pixels are not written
// here: without a buffer of its own the image gives false.
bool Image::set_pixel_v2(uint64_t index, const float* value)
{
    // The index runs through all layers, so layer z starts at z × width × height. With a depth of
    // 0 every index is refused.
    if (!value || index >= width * height * depth)
        return false;
    const Layout& l = layout_of(format);
    if (u8_) {
        if (l.is_float || l.channels == 0)
            return false;
        unsigned char* p = u8_ + index * l.channels;
        for (uint32_t c = 0; c < l.channels; ++c)
            p[c] = truncate_to_u8(value[c]);
        return true;
    }
    if (f32_ && (format == PIXEL_FORMAT_RGB_F32 || format == PIXEL_FORMAT_RGBA_F32)) {
        std::copy(value, value + l.channels, f32_ + index * l.channels);
        return true;
    }
    return false;
}

// `out` must have room for four floats, because a successful read writes all four whatever the
// channel count. On failure it is left untouched.
bool Image::get_pixel(uint64_t index, float* out) const
{
    if (!out || index >= width * height * depth)
        return false;
    const Layout& l = layout_of(format);
    if (u8_) {
        if (l.is_float || l.channels == 0)
            return false;
        const unsigned char* p = u8_ + index * l.channels;
        // Missing colours read as 0 and a missing alpha as 1: the RG bytes (51, 102) give (0.2,
        // 0.4, 0, 1).
        const float defaults[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (uint32_t c = 0; c < 4; ++c)
            out[c] = c < l.channels ? static_cast<float>(p[c]) / 255.0f : defaults[c];
        return true;
    }
    if (f32_ && (format == PIXEL_FORMAT_RGB_F32 || format == PIXEL_FORMAT_RGBA_F32)) {
        const float* p = f32_ + index * l.channels;
        // Only three- and four-channel floats get here, so the default of 1 can only stand in for
        // alpha.
        for (uint32_t c = 0; c < 4; ++c)
            out[c] = c < l.channels ? p[c] : 1.0f;
        return true;
    }
    return false;
}

namespace {

// Lays a vector's components out as the array that set_pixel_v2 expects. The callers pass a
// temporary, which lives until the end of the full expression and so outlasts the call.
struct Components {
    explicit Components(const vec4& v) : c{v.x, v.y, v.z, v.w} {}
    float c[4];
};

}  // namespace

bool Image::set_pixel(uint64_t index, const vec4& value)
{
    return set_pixel_v2(index, Components(value).c);
}

// Takes the same linear index as set_pixel, and the same byte units for byte images.
bool Image::set_pixel_1d(uint64_t index, const vec4& value)
{
    return set_pixel_v2(index, Components(value).c);
}

bool Image::set_pixel_1d_v2(uint64_t index, const float* value)
{
    return set_pixel_v2(index, value);
}

// x must stay below the width, since only the combined index is checked: with a width of 10, (12,
// 0) addresses the pixel at (2, 1).
bool Image::set_pixel_2d(uint64_t x, uint64_t y, const vec4& value)
{
    return set_pixel_v2(x + y * width, Components(value).c);
}

bool Image::set_pixel_2d_v2(uint64_t x, uint64_t y, const float* value)
{
    return set_pixel_v2(x + y * width, value);
}

// Reaches the first layer for coordinates inside the image, under the same rule for x as the 2D
// setters.
bool Image::get_pixel_2d(uint64_t x, uint64_t y, float* out) const
{
    return get_pixel(x + y * width, out);
}

}  // namespace vyk
