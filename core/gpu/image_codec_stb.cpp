#include "core/gpu/image_codec_stb.h"

#include <stb/stb_image.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/base/regular_file.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/decoded_pixels.h"
#include "core/gpu/image.h"
#include "core/gpu/jpeg_decoder.h"
#include "core/gpu/jpeg_writer.h"
#include "core/gpu/png_decoder.h"
#include "core/gpu/stb_input_checks.h"

namespace vyk {

namespace {

// Channels to ask of the decoder for an asked format, and the format they make.
struct Decode {
    int channels;
    PIXEL_FORMAT format;
};

Decode decode_for(PIXEL_FORMAT asked)
{
    switch (asked) {
    case PIXEL_FORMAT_RGBA_U8: return {4, PIXEL_FORMAT_RGBA_U8};
    case PIXEL_FORMAT_R_U8: return {1, PIXEL_FORMAT_R_U8};
    case PIXEL_FORMAT_RG_U8: return {2, PIXEL_FORMAT_RG_U8};
    default: return {3, PIXEL_FORMAT_RGB_U8};
    }
}

// Compared whole and case-sensitively, first match wins; kept as scripts pass them.
int quality_from_options(const char* options)
{
    static const struct {
        const char* name;
        int quality;
    } qualities[] = {
        {"quality_100", 100}, {"quality_90", 90}, {"quality_80", 80}, {"quality_70", 70},
        {"quality_60", 60},   {"quality_50", 50}, {"quality_40", 40}, {"quality_30", 30},
        {"quality_20", 20},   {"quality_10", 10},
    };
    const char* text = options ? options : "quality_90";
    for (const auto& q : qualities)
        if (std::strcmp(text, q.name) == 0)
            return q.quality;
    return 90;
}

// Float pixels go out as 8-bit RGBA by the engine's float-to-byte rule; an RGB source gets
// an opaque fourth byte.
std::vector<unsigned char> float_pixels_as_rgba(const float* src, uint64_t n, int channels)
{
    std::vector<unsigned char> out(n * 4);
    for (uint64_t i = 0; i < n; ++i) {
        for (int c = 0; c < 4; ++c)
            out[i * 4 + c] = c < channels ? Image::float_to_u8(src[i * channels + c]) : 255;
    }
    return out;
}

using Decoder = bool (*)(const unsigned char* data, size_t size, int channels,
                        DecodedPixels* out, std::string* error);

// Why data or a file did not become an image, in a few words; the caller logs it once with
// what it knows of the data's origin.
using Refusal = std::string;

// The image changes only once the whole picture is decoded.
bool load_decoded(Decoder decoder, const char* kind, Image* image, const unsigned char* data,
                  size_t size, Decode decode, Refusal* refusal)
{
    DecodedPixels pixels;
    std::string error;
    if (!decoder(data, size, decode.channels, &pixels, &error)) {
        *refusal = std::string(kind) + " data refused: " + error;
        return false;
    }
    if (!image->create(pixels.width, pixels.height, 1, decode.format, false, true)) {
        *refusal = "not enough memory for the pixels";
        return false;
    }
    std::memcpy(image->get_u8_ptr(), pixels.bytes.data(), pixels.bytes.size());
    return true;
}

// stb's own reason, in the words of this codec where they are terse.
Refusal stb_refusal()
{
    const char* reason = stbi_failure_reason();
    if (!reason || std::strcmp(reason, "unknown image type") == 0)
        return "not an image format the decoders read";
    return std::string("image data refused: ") + reason;
}

// The other formats, on the stb decoder behind the checks for what it mishandles.
bool load_with_stb(Image* image, const unsigned char* data, size_t size, Decode decode,
                   Refusal* refusal)
{
    // The decoder takes a 32-bit length; a longer block would be cut, not read.
    if (size > static_cast<size_t>(INT_MAX)) {
        *refusal = "image data refused: the data is too large";
        return false;
    }
    if (!stb_input::decodes_safely(data, size, decode.channels)) {
        *refusal = "image data refused: malformed data";
        return false;
    }
    int width = 0;
    int height = 0;
    int in_file = 0;
    // The decoder allocates for the size its header claims, up to 2 GiB, before it finds the
    // pixels missing: that size is held to the pixels every other decoder takes first. A side
    // past the GL's stays the upload's to refuse, as it always was for these formats.
    if (stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &in_file) &&
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > DecodedPixels::MAX_PIXELS) {
        *refusal = "image data refused: an image of " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels is too large";
        return false;
    }
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height,
                                                  &in_file, decode.channels);
    if (!pixels) {
        *refusal = stb_refusal();
        return false;
    }
    const bool made = image->create(width, height, 1, decode.format, false, true);
    if (made)
        std::memcpy(image->get_u8_ptr(), pixels,
                    static_cast<size_t>(width) * height * decode.channels);
    else
        *refusal = "not enough memory for the pixels";
    stbi_image_free(pixels);
    return made;
}

bool decode_image(Image* image, const unsigned char* data, size_t size, PIXEL_FORMAT format,
                  Refusal* refusal)
{
    const Decode decode = decode_for(format);
    // The two formats users bring most go to libraries made for untrusted input.
    if (jpeg_decoder::recognises(data, size))
        return load_decoded(jpeg_decoder::decode, "JPEG", image, data, size, decode, refusal);
    if (png_decoder::recognises(data, size))
        return load_decoded(png_decoder::decode, "PNG", image, data, size, decode, refusal);
    return load_with_stb(image, data, size, decode, refusal);
}

// The file whose bytes the calling thread's memory load decodes, if any: a refusal names it.
thread_local const char* t_file_being_loaded = nullptr;

// A relative name is opened from the working folder: the message says which file that was.
std::string as_opened(const char* filename)
{
    if (filename[0] == '/')
        return filename;
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return filename;
    return std::string(folder) + "/" + filename;
}

// The whole file and one zero byte past its end, counted in the size, as text decoders
// expect. False with the reason when the file cannot be read.
bool read_image_file(const char* filename, std::vector<unsigned char>* content,
                     Refusal* refusal)
{
    const char* why = nullptr;
    if (!utils::read_regular_file(filename, content, &why)) {
        *refusal = std::string("cannot open the file (") + why + ")";
        return false;
    }
    if (content->empty()) {
        *refusal = "the file is empty";
        return false;
    }
    try {
        content->push_back(0);
    } catch (const std::exception&) {
        *refusal = "not enough memory for the file";
        return false;
    }
    return true;
}

}  // namespace

ImageCodecStb::ImageCodecStb(JpegWriter writer) : writer_(writer ? writer : jo_write_jpg)
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_IMAGE_CODEC, "stb",
                             "STB image loader. Supported formats: "
                             "*.JPEG, *.PNG, *.TGA, *.BMP, *.PSD, *.GIF, *.HDR, *.PIC",
                             VYK_PLUGIN_BUILD_INFO);
}

ImageCodecStb::~ImageCodecStb() = default;

bool ImageCodecStb::load_image_from_file(Image* image, const char* filename, bool flag,
                                         PIXEL_FORMAT format)
{
    if (!filename)
        return false;
    std::vector<unsigned char> content;
    Refusal refusal;
    if (!read_image_file(filename, &content, &refusal)) {
        tracef_error("%s: %s", as_opened(filename).c_str(), refusal.c_str());
        return false;
    }
    // Through the virtual slot, as every memory load; its refusal then names the file.
    const char* outer = t_file_being_loaded;
    t_file_being_loaded = filename;
    const bool loaded = load_image_from_memory(image, content.data(), content.size(), flag, format);
    t_file_being_loaded = outer;
    return loaded;
}

bool ImageCodecStb::load_image_from_memory(Image* image, unsigned char* data, size_t size, bool,
                                           PIXEL_FORMAT format)
{
    if (!image || !data || size == 0)
        return false;
    Refusal refusal;
    if (decode_image(image, data, size, format, &refusal))
        return true;
    if (t_file_being_loaded)
        tracef_error("%s: %s", as_opened(t_file_being_loaded).c_str(), refusal.c_str());
    else
        tracef_error("%s", refusal.c_str());
    return false;
}

bool ImageCodecStb::save_image_to_file(Image* image, const char* filename, const char*,
                                       const char* options)
{
    if (!image || !filename)
        return false;
    // The writer takes 32-bit sizes; a larger image would be cut, not written.
    const uint64_t int_max = static_cast<uint64_t>(INT_MAX);
    if (image->width > int_max || image->height > int_max)
        return false;
    const int quality = quality_from_options(options);
    const unsigned char* pixels = image->get_u8_ptr();
    int components = 0;
    std::vector<unsigned char> converted;
    switch (image->format) {
    case PIXEL_FORMAT_RGBA_U8:
    case PIXEL_FORMAT_BGRA_U8: components = 4; break;
    case PIXEL_FORMAT_RGB_U8:
    case PIXEL_FORMAT_BGR_U8: components = 3; break;
    case PIXEL_FORMAT_RG_U8: components = 2; break;
    case PIXEL_FORMAT_R_U8: components = 1; break;
    case PIXEL_FORMAT_RGB_F32:
    case PIXEL_FORMAT_RGBA_F32:
        pixels = nullptr;
        if (image->get_f32_ptr()) {
            converted = float_pixels_as_rgba(image->get_f32_ptr(), image->width * image->height,
                                             image->get_pixel_format_num_channels());
            pixels = converted.data();
            components = 4;
        }
        break;
    default: return false;
    }
    if (!pixels)
        return false;
    return writer_(filename, pixels, static_cast<int>(image->width),
                   static_cast<int>(image->height), components, quality);
}

bool ImageCodecStb::free_image_resources(Image* image)
{
    if (!image || !image->get_codec_u8_ptr())
        return false;
    stbi_image_free(image->get_codec_u8_ptr());
    image->set_codec_u8_ptr(nullptr);
    return true;
}

}  // namespace vyk
