#include "core/gpu/image_codec_stb.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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

// The image changes only once the whole picture is decoded; a refusal is logged with the
// library's reason.
bool load_decoded(Plugin* codec, Decoder decoder, const char* kind, Image* image,
                  const unsigned char* data, size_t size, Decode decode)
{
    DecodedPixels pixels;
    std::string error;
    if (!decoder(data, size, decode.channels, &pixels, &error)) {
        codec->tracef_error("%s data refused: %s", kind, error.c_str());
        return false;
    }
    if (!image->create(pixels.width, pixels.height, 1, decode.format, false, true))
        return false;
    std::memcpy(image->get_u8_ptr(), pixels.bytes.data(), pixels.bytes.size());
    return true;
}

// The other formats, on the stb decoder behind the checks for what it mishandles.
bool load_with_stb(Image* image, const unsigned char* data, size_t size, Decode decode)
{
    // The decoder takes a 32-bit length; a longer block would be cut, not read.
    if (size > static_cast<size_t>(INT_MAX) ||
        !stb_input::decodes_safely(data, size, decode.channels))
        return false;
    int width = 0;
    int height = 0;
    int in_file = 0;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height,
                                                  &in_file, decode.channels);
    if (!pixels)
        return false;
    const bool made = image->create(width, height, 1, decode.format, false, true);
    if (made)
        std::memcpy(image->get_u8_ptr(), pixels,
                    static_cast<size_t>(width) * height * decode.channels);
    stbi_image_free(pixels);
    return made;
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
    FILE* file = std::fopen(filename, "rb");
    if (!file)
        return false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    unsigned char* buffer = nullptr;
    if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0)
        buffer = new (std::nothrow) unsigned char[static_cast<size_t>(size) + 1];
    const bool read = buffer && std::fread(buffer, 1, size, file) == static_cast<size_t>(size);
    std::fclose(file);
    bool loaded = false;
    if (read) {
        // One zero byte past the end, counted in the length, as text decoders expect.
        buffer[size] = 0;
        loaded = load_image_from_memory(image, buffer, static_cast<size_t>(size) + 1, flag, format);
    }
    delete[] buffer;
    return loaded;
}

bool ImageCodecStb::load_image_from_memory(Image* image, unsigned char* data, size_t size, bool,
                                           PIXEL_FORMAT format)
{
    if (!image || !data || size == 0)
        return false;
    const Decode decode = decode_for(format);
    // The two formats users bring most go to libraries made for untrusted input.
    if (jpeg_decoder::recognises(data, size))
        return load_decoded(this, jpeg_decoder::decode, "JPEG", image, data, size, decode);
    if (png_decoder::recognises(data, size))
        return load_decoded(this, png_decoder::decode, "PNG", image, data, size, decode);
    return load_with_stb(image, data, size, decode);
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
