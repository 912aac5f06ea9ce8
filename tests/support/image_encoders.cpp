/*
 * Encodes small test images in memory with libjpeg and libpng. A caller takes a variant from one
 * of the two tables and hands it to the matching encoder. The JPEG side compresses pixels the
 * caller supplies, for which pattern() can serve. The PNG side makes its own: packed_rows() turns
 * the pattern into the file's sample layout, set_transparency() picks the transparent colour out
 * of those same rows, and append() collects what libpng writes.
 */
#include "tests/support/image_encoders.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cstdlib>

namespace testimg {

const std::vector<JpegVariant>& jpeg_variants()
{
    // The columns are name, components, progressive, luma sampling and restart interval, in the
    // order JpegVariant declares them.
    static const std::vector<JpegVariant> variants = {
        {"baseline 4:2:0", 3, false, 2, 0},
        {"baseline 4:4:4", 3, false, 1, 0},
        {"progressive 4:2:0", 3, true, 2, 0},
        {"progressive grey", 1, true, 1, 0},
        {"grey", 1, false, 1, 0},
        {"restart markers", 3, false, 2, 1},
        {"CMYK", 4, false, 1, 0},
    };
    return variants;
}

// Channels are interleaved and rows run top first. Values wrap at 256: x 10, y 4, channel 2 gives
// (90 + 20) * 3 + 100 = 430, stored as 174. The c * 50 term keeps the channels apart even at the
// first pixel, which is 0, 50, 100.
Bytes pattern(int width, int height, int channels)
{
    Bytes out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                out.push_back(static_cast<unsigned char>((x * 9 + y * 5) * (c + 1) + c * 50));
    return out;
}

// `pixels` must hold width * height * components bytes; the size is not checked. The standard
// error handler ends the process on a fatal encoder error, so no failure comes back to the caller.
Bytes encode_jpeg(const Bytes& pixels, int width, int height, const JpegVariant& variant,
                  int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Set before the compressor is created, since creating it can already report errors through
    // this handler.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates and grows one with malloc, and leaves it to this
    // function to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = variant.components;
    info.in_color_space = variant.components == 1   ? JCS_GRAYSCALE
                          : variant.components == 4 ? JCS_CMYK
                                                    : JCS_RGB;
    // Reads the input colour space set above and resets the other parameters, so the quality,
    // sampling, restart and progression settings have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Component 0 is luma in the colour variants, and the defaults leave chroma at a factor of 1.
    // A 2 here therefore gives chroma half the resolution both ways, and a 1 gives it the same.
    info.comp_info[0].h_samp_factor = variant.luma_sampling;
    info.comp_info[0].v_samp_factor = variant.luma_sampling;
    info.restart_in_rows = variant.restart_interval;
    if (variant.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which ends the loop. The offset is computed
        // as size_t: row 2 of a 5-pixel RGB image starts at byte 30.
        JSAMPROW row = const_cast<unsigned char*>(pixels.data()) +
                       size_t{info.next_scanline} * width * variant.components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, and destroying the compressor
    // does not free the buffer.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

const std::vector<PngVariant>& png_variants()
{
    // The columns are name, colour type, bit depth, interlaced and transparency.
    static const std::vector<PngVariant> variants = {
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette of 4 bits with tRNS", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey with tRNS", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB with tRNS", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"16-bit grey with tRNS", PNG_COLOR_TYPE_GRAY, 16, false, true},
        {"16-bit RGB", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"16-bit RGBA", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"interlaced RGB", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"interlaced 16-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false},
    };
    return variants;
}

namespace {

// Samples per pixel. Grey and palette share the default, as a palette pixel is a single index.
int channels_of(int color_type)
{
    switch (color_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1;
    }
}

// libpng's write callback. It is called repeatedly with successive pieces of the file, and the io
// pointer is the Bytes that encode_png() registered.
void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Row bytes in the file's own packing: samples below 8 bits packed high bit first, 16-bit
// samples big-endian. Sample values run through the pattern and wrap at the bit depth.
Bytes packed_rows(int width, int height, int channels, int depth)
{
    const int max = (1 << depth) - 1;
    const Bytes values = pattern(width, height, channels);
    Bytes out;
    for (int y = 0; y < height; ++y) {
        unsigned bits = 0;
        int filled = 0;
        for (int i = 0; i < width * channels; ++i) {
            const unsigned v = values[size_t{static_cast<size_t>(y)} * width * channels + i];
            if (depth == 16) {
                // Multiplying by 257 repeats the byte in both halves, and the added term then
                // varies the low one, so that swapped or dropped bytes show. For sample 1 of an
                // RGB row with v = 50: 0x3232 + 13 = 0x323f.
                const unsigned wide = (v * 257u + static_cast<unsigned>(i) * 13u) & 0xffff;
                out.push_back(static_cast<unsigned char>(wide >> 8));
                out.push_back(static_cast<unsigned char>(wide));
                continue;
            }
            // Low depths keep the top bits of the value: 180 at 2 bits becomes 180 >> 6 = 2.
            const unsigned sample = depth == 8 ? v : (v >> (8 - depth)) & max;
            bits = (bits << depth) | sample;
            filled += depth;
            // Depths of 1, 2, 4 and 8 divide a byte evenly, so filled hits 8 exactly.
            if (filled == 8) {
                out.push_back(static_cast<unsigned char>(bits));
                bits = 0;
                filled = 0;
            }
        }
        // A PNG row starts on a byte boundary, so a partly filled byte is padded with low zero
        // bits. Five 2-bit samples take two bytes, the second shifted left by 6.
        if (filled > 0)
            out.push_back(static_cast<unsigned char>(bits << (8 - filled)));
    }
    return out;
}

void set_transparency(png_structp png, png_infop info, const PngVariant& v, const Bytes& rows)
{
    if (v.color_type == PNG_COLOR_TYPE_PALETTE) {
        // Alphas rise from 0 for index 0 to 255 for index 15. Sixteen fit the 4-bit palette, which
        // is the palette variant that asks for transparency.
        png_byte alphas[16];
        for (int i = 0; i < 16; ++i)
            alphas[i] = static_cast<png_byte>(i * 17);
        png_set_tRNS(png, info, alphas, 16, nullptr);
        return;
    }
    // The first pixel's colour, so that it turns transparent.
    png_color_16 colour = {};
    // Reads sample i of the first row, joining two big-endian bytes at 16 bits. It does not unpack
    // samples below 8 bits; the grey and RGB variants with transparency have 8 or 16.
    auto sample = [&](int i) {
        return static_cast<png_uint_16>(v.bit_depth == 16 ? (rows[i * 2] << 8) | rows[i * 2 + 1]
                                                          : rows[i]);
    };
    // Grey and red are both filled in, as libpng takes the fields that belong to the colour type.
    colour.gray = sample(0);
    colour.red = sample(0);
    if (v.color_type == PNG_COLOR_TYPE_RGB) {
        colour.green = sample(1);
        colour.blue = sample(2);
    }
    png_set_tRNS(png, info, nullptr, 0, &colour);
}

}  // namespace

// height must not be zero, as the row size is found by dividing by it. A libpng error yields an
// empty result.
Bytes encode_png(int width, int height, const PngVariant& v)
{
    // Everything with a destructor comes before the library's jump point.
    Bytes out;
    const Bytes rows = packed_rows(width, height, channels_of(v.color_type), v.bit_depth);
    const size_t row_size = rows.size() / height;
    std::vector<png_bytep> row_pointers;
    for (int y = 0; y < height; ++y)
        row_pointers.push_back(const_cast<png_bytep>(rows.data()) + row_size * y);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error raised in the libpng calls below jumps back here, where the partial output is
    // dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, width, height, v.bit_depth, v.color_type,
                 v.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    // Blue wraps at 256: entry 100 is (100, 155, 188).
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                      static_cast<png_byte>(i * 7)};
    // One entry for each index the depth can express: 16 at 4 bits, 256 at 8.
    if (v.color_type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 1 << v.bit_depth);
    if (v.transparency)
        set_transparency(png, info, v, rows);
    // Writes the chunks that precede the image data, so the header, palette and transparency must
    // be set by now.
    png_write_info(png, info);
    // Takes all the rows at once because libpng makes the interlace passes itself, going over the
    // image several times.
    png_write_image(png, row_pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string rgb_png_file(int width, int height)
{
    const Bytes bytes = encode_png(width, height, {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false});
    // Built from a range, so the zero bytes in the file do not cut the string short.
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace testimg
