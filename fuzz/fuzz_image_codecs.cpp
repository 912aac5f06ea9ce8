// The image codecs: the stb codec decodes from memory into each of the formats it can be
// asked for, JPEG and PNG data through libjpeg-turbo and libpng, every other format through
// stb behind its input checks; EXR data (by its magic) goes to the tinyexr codec, which reads
// files only and so gets the input written to a file of this process.
//
// Debian's stb library is built without the fuzzer's instrumentation, which would leave the
// decoders dark to the fuzzer. So the same stb_image source is compiled into this harness:
// the program's own definitions come first in symbol lookup, and the engine's codec calls them
// in place of the library's. libjpeg-turbo and libpng stay Debian's (their own projects fuzz
// them without end): here the fuzzer drives the engine's side of them, the error jumps, the
// limits, the channel rule and the leaks, with seeds in every variant their encoders write.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <tinyexr.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/foundation/pixel_format.h"
#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/image_codec_tinyexr.h"
#include "fuzz/fuzz_support.h"

namespace {

vyk::ImageCodecStb* stb = nullptr;
vyk::ImageCodecTinyEXR* exr = nullptr;
std::string exr_path;

const vyk::PIXEL_FORMAT FORMATS[] = {vyk::PIXEL_FORMAT_RGBA_U8, vyk::PIXEL_FORMAT_RGB_U8,
                                     vyk::PIXEL_FORMAT_RG_U8, vyk::PIXEL_FORMAT_R_U8};
const unsigned char EXR_MAGIC[] = {0x76, 0x2f, 0x31, 0x01};
// A header may ask for an image of gigabytes, which the decoders then fill from nothing:
// legal, and nothing but memset for the fuzzer. Such inputs are left out.
constexpr unsigned long long MAX_PIXELS = 1 << 16;
// Debian's EXR loader keeps the channel buffers of an image whose pixel data turns out invalid
// (fuzz/lsan.supp): over a long run those add up to the fuzzer's memory limit, so EXR inputs
// stay small enough that they cannot. The engine's own limit is tested apart.
constexpr unsigned long long MAX_EXR_PIXELS = 1 << 10;

unsigned long long big_endian(const uint8_t* bytes, int count)
{
    unsigned long long value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The pixels the first JPEG frame header (any SOFn) claims, read without the decoder; 0 when
// there is none.
unsigned long long jpeg_frame_pixels(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 9 <= size; ++at) {
        const uint8_t marker = data[at + 1];
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 &&
                           marker != 0xc8 && marker != 0xcc;
        if (data[at] == 0xff && frame)
            return big_endian(data + at + 5, 2) * big_endian(data + at + 7, 2);
    }
    return 0;
}

// The pixels a PNG header claims: its first chunk, whose data starts with width and height.
unsigned long long png_pixels(const uint8_t* data, size_t size)
{
    return size >= 24 ? big_endian(data + 16, 4) * big_endian(data + 20, 4) : 0;
}

// The pixels any other format claims, as stb reads its header.
unsigned long long stb_pixels(const uint8_t* data, size_t size)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    if (size > static_cast<size_t>(INT_MAX) ||
        !stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels))
        return 0;
    return static_cast<unsigned long long>(width) * height;
}

bool starts_with(const uint8_t* data, size_t size, const unsigned char* magic, size_t length)
{
    return size >= length && memcmp(data, magic, length) == 0;
}

// The pixels an EXR header's data window claims; 0 when the header cannot be read.
unsigned long long exr_pixels(const uint8_t* data, size_t size)
{
    EXRVersion version;
    if (ParseEXRVersionFromMemory(&version, data, size) != TINYEXR_SUCCESS)
        return 0;
    EXRHeader header;
    InitEXRHeader(&header);
    const char* error = nullptr;
    unsigned long long pixels = 0;
    if (ParseEXRHeaderFromMemory(&header, &version, data, size, &error) == TINYEXR_SUCCESS) {
        const long long width = 1LL + header.data_window.max_x - header.data_window.min_x;
        const long long height = 1LL + header.data_window.max_y - header.data_window.min_y;
        pixels = width > 0 && height > 0 ? static_cast<unsigned long long>(width) * height : 0;
    }
    // Also after a failure: the parser leaves what it allocated before it stopped.
    FreeEXRHeader(&header);
    if (error)
        FreeEXRErrorMessage(error);
    return pixels;
}

unsigned long long claimed_pixels(const uint8_t* data, size_t size)
{
    static const unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    size_t fill = 0;
    while (fill < size && data[fill] == 0xff)
        ++fill;
    if (fill > 0 && fill < size && data[fill] == 0xd8)
        return jpeg_frame_pixels(data, size);
    if (starts_with(data, size, PNG_SIGNATURE, sizeof PNG_SIGNATURE))
        return png_pixels(data, size);
    return stb_pixels(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    stb = new vyk::ImageCodecStb;
    exr = new vyk::ImageCodecTinyEXR;
    exr_path = fuzz::input_file("image", ".exr");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (claimed_pixels(data, size) > MAX_PIXELS)
        return -1;
    // The codec may keep the pointer it is given: a copy of its own, as a file read would be.
    std::vector<unsigned char> bytes(data, data + size);
    for (vyk::PIXEL_FORMAT format : FORMATS) {
        vyk::Image image;
        if (stb->load_image_from_memory(&image, bytes.data(), bytes.size(), false, format))
            stb->free_image_resources(&image);
    }
    if (starts_with(data, size, EXR_MAGIC, sizeof EXR_MAGIC) &&
        exr_pixels(data, size) <= MAX_EXR_PIXELS) {
        fuzz::write_input_file(exr_path, data, size);
        vyk::Image image;
        if (exr->load_image_from_file(&image, exr_path.c_str(), false, vyk::PIXEL_FORMAT_RGBA_F32))
            exr->free_image_resources(&image);
    }
    return 0;
}
