#include "core/gpu/image_codec_tinyexr.h"

#include <tinyexr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/regular_file.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/decoded_pixels.h"
#include "core/gpu/image.h"
#include "core/gpu/texture_memory_plan.h"
#include "core/gpu/texture_type.h"

namespace vyk {

namespace {

// The whole regular file. One byte more than the file holds stays allocated, so that even an
// empty file's bytes have an address.
bool read_file(const char* filename, std::vector<unsigned char>* bytes)
{
    if (!utils::read_regular_file(filename, bytes))
        return false;
    try {
        bytes->reserve(bytes->size() + 1);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// A header parsed from memory, freed however the parse or the load ends: the library's own
// loader keeps what its parse allocated when the pixels that follow turn out unreadable.
struct ExrHeader {
    ExrHeader() { InitEXRHeader(&fields); }
    ~ExrHeader() { FreeEXRHeader(&fields); }
    ExrHeader(const ExrHeader&) = delete;
    ExrHeader& operator=(const ExrHeader&) = delete;
    EXRHeader fields;
};

// The pixels of a load, freed when they go. A failed load has freed them itself, without
// clearing its pointers, so only a load that succeeded is freed here.
struct ExrPixels {
    ExrPixels() { InitEXRImage(&fields); }
    ~ExrPixels()
    {
        if (loaded)
            FreeEXRImage(&fields);
    }
    ExrPixels(const ExrPixels&) = delete;
    ExrPixels& operator=(const ExrPixels&) = delete;
    EXRImage fields;
    bool loaded = false;
};

// Why the header cannot be read, or empty when it was.
std::string parse_header(const std::vector<unsigned char>& bytes, EXRHeader* header)
{
    EXRVersion version;
    const int status = ParseEXRVersionFromMemory(&version, bytes.data(), bytes.size());
    if (status != TINYEXR_SUCCESS)
        return "Failed to parse EXR version. code(" + std::to_string(status) + ")";
    const char* error = nullptr;
    if (ParseEXRHeaderFromMemory(header, &version, bytes.data(), bytes.size(), &error) ==
        TINYEXR_SUCCESS)
        return {};
    std::string reason = error && error[0] ? error : "its header cannot be read.";
    if (error)
        FreeEXRErrorMessage(error);
    return reason;
}

// Which channel gives red, green, blue and alpha; -1 for an alpha the file does not have. A
// single channel is grey and gives all four.
struct RgbaChannels {
    int index[4] = {-1, -1, -1, -1};
    std::string missing;
};

RgbaChannels find_rgba_channels(const EXRHeader& header)
{
    RgbaChannels rgba;
    if (header.num_channels == 1) {
        for (int& index : rgba.index)
            index = 0;
        return rgba;
    }
    static const char* const NAMES[4] = {"R", "G", "B", "A"};
    for (int channel = 0; channel < header.num_channels; ++channel) {
        for (int component = 0; component < 4; ++component) {
            if (std::strcmp(header.channels[channel].name, NAMES[component]) == 0)
                rgba.index[component] = channel;
        }
    }
    for (int component = 0; component < 3 && rgba.missing.empty(); ++component) {
        if (rgba.index[component] < 0)
            rgba.missing = std::string(NAMES[component]) + " channel not found";
    }
    return rgba;
}

// A block of decoded channels (the whole image, or one tile) and where it lies in the image.
struct PixelBlock {
    unsigned char* const* channels;
    int64_t width;
    int64_t height;
    int64_t stride;
    int64_t x;
    int64_t y;
};

float channel_value(const EXRHeader& header, const PixelBlock& block, int channel, size_t at)
{
    if (header.requested_pixel_types[channel] == TINYEXR_PIXELTYPE_UINT)
        return static_cast<float>(reinterpret_cast<const uint32_t*>(block.channels[channel])[at]);
    return reinterpret_cast<const float*>(block.channels[channel])[at];
}

void copy_block(const EXRHeader& header, const RgbaChannels& rgba, const PixelBlock& block,
                int64_t image_width, int64_t image_height, float* out)
{
    for (int64_t row = 0; row < block.height; ++row) {
        const int64_t y = block.y + row;
        for (int64_t column = 0; column < block.width; ++column) {
            const int64_t x = block.x + column;
            if (x < 0 || y < 0 || x >= image_width || y >= image_height)
                continue;
            const size_t from = static_cast<size_t>(column + row * block.stride);
            float* pixel = out + 4 * (x + y * image_width);
            for (int component = 0; component < 4; ++component) {
                const int channel = rgba.index[component];
                pixel[component] = channel < 0 ? 1.0f : channel_value(header, block, channel, from);
            }
        }
    }
}

// The decoded channels into RGBA floats, top row first, scan lines or tiles alike.
void copy_rgba(const EXRHeader& header, const EXRImage& pixels, const RgbaChannels& rgba,
               float* out)
{
    if (!pixels.tiles) {
        copy_block(header, rgba, {pixels.images, pixels.width, pixels.height, pixels.width, 0, 0},
                   pixels.width, pixels.height, out);
        return;
    }
    for (int index = 0; index < pixels.num_tiles; ++index) {
        const EXRTile& tile = pixels.tiles[index];
        // Every tile holds a whole tile's room; an edge tile uses part of it.
        const PixelBlock block{tile.images,
                               std::min(tile.width, header.tile_size_x),
                               std::min(tile.height, header.tile_size_y),
                               header.tile_size_x,
                               int64_t{tile.offset_x} * header.tile_size_x,
                               int64_t{tile.offset_y} * header.tile_size_y};
        copy_block(header, rgba, block, pixels.width, pixels.height, out);
    }
}

}  // namespace

ImageCodecTinyEXR::ImageCodecTinyEXR()
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_IMAGE_CODEC, "tinyexr", "EXR image loader.",
                             VYK_PLUGIN_BUILD_INFO);
}

ImageCodecTinyEXR::~ImageCodecTinyEXR() = default;

bool ImageCodecTinyEXR::load_image_from_file(Image* image, const char* filename, bool,
                                             PIXEL_FORMAT)
{
    if (!image || !filename || !filename[0])
        return false;
    // Read once: the size check and the loader both work on the bytes in memory.
    std::vector<unsigned char> bytes;
    if (!read_file(filename, &bytes)) {
        // In the words the library uses for a file it cannot open.
        tracef_error("loading %s failed: Failed to open EXR file or read version info from "
                     "EXR file. code(%d)",
                     filename, TINYEXR_ERROR_CANT_OPEN_FILE);
        return false;
    }
    ExrHeader header;
    const std::string unreadable = parse_header(bytes, &header.fields);
    if (!unreadable.empty()) {
        tracef_error("loading %s failed: %s", filename, unreadable.c_str());
        return false;
    }
    // The loader allocates for the claimed size before it reads any pixel: a file of a few
    // bytes must not claim more than an image the engine can hold.
    const EXRBox2i& window = header.fields.data_window;
    const int64_t claimed_width = int64_t{window.max_x} - window.min_x + 1;
    const int64_t claimed_height = int64_t{window.max_y} - window.min_y + 1;
    if (claimed_width <= 0 || claimed_height <= 0 ||
        !DecodedPixels::size_allowed(claimed_width, claimed_height)) {
        tracef_error("loading %s failed: its size %lld x %lld is beyond what an image may hold.",
                     filename, static_cast<long long>(claimed_width),
                     static_cast<long long>(claimed_height));
        return false;
    }
    // Its float pixels become a float texture: one that would take more than a texture may is
    // not loaded either.
    const TextureMemoryPlan plan =
        TextureMemoryPlan::texture(TEXTURE_TYPE_2D, static_cast<uint64_t>(claimed_width),
                                   static_cast<uint64_t>(claimed_height), 1, PIXEL_FORMAT_RGBA_F32);
    if (!plan.fits()) {
        tracef_error("loading %s failed: as a texture it takes %llu bytes (%s), more than the "
                     "%llu bytes a texture takes.",
                     filename, static_cast<unsigned long long>(plan.bytes()),
                     plan.description().c_str(),
                     static_cast<unsigned long long>(TextureMemoryPlan::LIMIT));
        return false;
    }
    for (int channel = 0; channel < header.fields.num_channels; ++channel) {
        if (header.fields.pixel_types[channel] == TINYEXR_PIXELTYPE_HALF)
            header.fields.requested_pixel_types[channel] = TINYEXR_PIXELTYPE_FLOAT;
    }
    ExrPixels pixels;
    // A load that fails half-way frees its pixels itself, by the channel count in the image,
    // which it sets only once the scan lines are read: told it beforehand, the library frees
    // the channels it allocated too instead of losing them.
    pixels.fields.num_channels = header.fields.num_channels;
    const char* error = nullptr;
    pixels.loaded = LoadEXRImageFromMemory(&pixels.fields, &header.fields, bytes.data(),
                                           bytes.size(), &error) == TINYEXR_SUCCESS;
    if (!pixels.loaded) {
        if (error && error[0])
            tracef_error("loading %s failed: %s", filename, error);
        else
            tracef_error("loading %s failed.", filename);
        if (error)
            FreeEXRErrorMessage(error);
        return false;
    }
    const RgbaChannels rgba = find_rgba_channels(header.fields);
    if (!rgba.missing.empty()) {
        tracef_error("loading %s failed: %s", filename, rgba.missing.c_str());
        return false;
    }
    const int width = pixels.fields.width;
    const int height = pixels.fields.height;
    const bool made = width > 0 && height > 0 &&
                      image->create(width, height, 1, PIXEL_FORMAT_RGBA_F32, false, true);
    if (!made) {
        tracef_error("loading %s failed.", filename);
        return false;
    }
    copy_rgba(header.fields, pixels.fields, rgba, image->get_f32_ptr());
    tracef("EXR image (%s) loaded - Size: %d x %d", filename, width, height);
    return true;
}

bool ImageCodecTinyEXR::load_image_from_memory(Image*, unsigned char*, size_t, bool, PIXEL_FORMAT)
{
    return false;
}

bool ImageCodecTinyEXR::save_image_to_file(Image*, const char*, const char*, const char*)
{
    return false;
}

bool ImageCodecTinyEXR::free_image_resources(Image*) { return true; }

}  // namespace vyk
