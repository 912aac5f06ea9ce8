// The image codecs: the stb codec decodes from memory into each of the formats it can be
// asked for; EXR data (by its magic) goes to the tinyexr codec, which reads files only and so
// gets the input written to a file of this process.
//
// Debian's stb library is built without the fuzzer's instrumentation, which would leave the
// decoders dark to the fuzzer. So the same stb_image source is compiled into this harness:
// the program's own definitions come first in symbol lookup, and the engine's codec calls them
// in place of the library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/image_codec_tinyexr.h"
#include "core/gpu/pixel_format.h"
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
constexpr long long MAX_PIXELS = 1 << 16;

// The size in the first frame header (SOF0 to SOF2) found in the data, read without the
// decoder; 0 when there is none.
size_t jpeg_frame_at(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 9 <= size; ++at)
        if (data[at] == 0xff && data[at + 1] >= 0xc0 && data[at + 1] <= 0xc2)
            return at;
    return size;
}

int jpeg_frame_height(const uint8_t* data, size_t size)
{
    const size_t at = jpeg_frame_at(data, size);
    return at < size ? (data[at + 5] << 8) | data[at + 6] : 0;
}

int jpeg_frame_width(const uint8_t* data, size_t size)
{
    const size_t at = jpeg_frame_at(data, size);
    return at < size ? (data[at + 7] << 8) | data[at + 8] : 0;
}

// Whether a PNG chunk claims more bytes than the data holds. The decoder grows its buffer to
// the claimed length before it reads, up to 2 GiB for a few bytes of input: a transient
// allocation, released when the read fails, but minutes of work under the sanitizer.
bool png_chunk_overclaims(const uint8_t* data, size_t size)
{
    static const unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof SIGNATURE || memcmp(data, SIGNATURE, sizeof SIGNATURE) != 0)
        return false;
    for (size_t at = sizeof SIGNATURE; at + 8 <= size;) {
        const size_t length = (size_t{data[at]} << 24) | (size_t{data[at + 1]} << 16) |
                              (size_t{data[at + 2]} << 8) | data[at + 3];
        if (length > size - at - 8)
            return true;
        at += 12 + length;
    }
    return false;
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
    // The codec may keep the pointer it is given: a copy of its own, as a file read would be.
    std::vector<unsigned char> bytes(data, data + size);
    int width = 0;
    int height = 0;
    int channels = 0;
    // Not for JPEG data: the size query reads a JPEG's tables before the codec could refuse
    // tables that overflow the decoder.
    if (png_chunk_overclaims(data, size))
        return -1;
    size_t fill = 0;
    while (fill < size && data[fill] == 0xff)
        ++fill;
    const bool jpeg = fill > 0 && fill < size && data[fill] == 0xd8;
    if (jpeg && static_cast<long long>(jpeg_frame_width(data, size)) *
                        jpeg_frame_height(data, size) > MAX_PIXELS)
        return -1;
    if (!jpeg && size <= static_cast<size_t>(INT_MAX) &&
        stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) &&
        static_cast<long long>(width) * height > MAX_PIXELS)
        return -1;
    for (vyk::PIXEL_FORMAT format : FORMATS) {
        vyk::Image image;
        if (stb->load_image_from_memory(&image, bytes.data(), bytes.size(), false, format))
            stb->free_image_resources(&image);
    }
    if (size >= sizeof EXR_MAGIC && memcmp(data, EXR_MAGIC, sizeof EXR_MAGIC) == 0) {
        fuzz::write_input_file(exr_path, data, size);
        vyk::Image image;
        if (exr->load_image_from_file(&image, exr_path.c_str(), false, vyk::PIXEL_FORMAT_RGBA_F32))
            exr->free_image_resources(&image);
    }
    return 0;
}
