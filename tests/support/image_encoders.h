// Image files made by the libraries' own encoders (libjpeg-turbo and libpng), in the variants
// the decoders must read: for the decoder tests and the fuzzers' seeds.
#pragma once

#include <string>
#include <vector>

namespace testimg {

using Bytes = std::vector<unsigned char>;

struct JpegVariant {
    const char* name;
    int components;        // 1 grey, 3 colour, 4 CMYK (as Adobe writes it)
    bool progressive;
    int luma_sampling;     // 2: chroma at half size both ways (4:2:0); 1: full size (4:4:4)
    int restart_interval;  // a restart marker every this many rows of blocks; 0 for none
};

// Baseline, progressive, grey, 4:2:0, 4:4:4, restart markers and CMYK.
const std::vector<JpegVariant>& jpeg_variants();

// A JPEG of width × height pixels of `variant.components` bytes each, rows top first.
Bytes encode_jpeg(const Bytes& pixels, int width, int height, const JpegVariant& variant,
                  int quality = 90);

struct PngVariant {
    const char* name;
    int color_type;  // PNG_COLOR_TYPE_*
    int bit_depth;
    bool interlaced;
    // A transparent colour (grey, RGB) or palette alphas, as the tRNS chunk holds them.
    bool transparency;
};

// Palette, grey, grey and alpha, RGB, RGBA, 16-bit, low bit depths, interlaced and tRNS.
const std::vector<PngVariant>& png_variants();

// A PNG of width × height pixels whose samples follow a pattern that varies in every channel
// and, where the variant has one, hits its transparent colour.
Bytes encode_png(int width, int height, const PngVariant& variant);

// An 8-bit RGB PNG of width × height pixels of that pattern, as a file's text.
std::string rgb_png_file(int width, int height);

// A pattern of width × height pixels of `channels` bytes, varying in every channel.
Bytes pattern(int width, int height, int channels);

}  // namespace testimg
