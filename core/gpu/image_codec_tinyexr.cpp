#include "core/gpu/image_codec_tinyexr.h"

#include <tinyexr.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/decoded_pixels.h"
#include "core/gpu/image.h"

namespace vyk {

namespace {

// The whole file; false when it cannot be opened, sized or read, or is too large to hold. One
// byte more than the file holds stays allocated, so that even an empty file's bytes have an
// address.
bool read_file(const char* filename, std::vector<unsigned char>* bytes)
{
    std::ifstream in(filename, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || !in.seekg(0))
        return false;
    try {
        bytes->assign(static_cast<size_t>(size) + 1, 0);
    } catch (const std::exception&) {
        // Beyond memory, or beyond what a vector may hold: a directory's end lies far out.
        return false;
    }
    bytes->pop_back();
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes->data()), size));
}

// The width and height of the data window an EXR file's header claims; false when the header
// cannot be read, which the loader then reports with its own reason.
bool claimed_size(const std::vector<unsigned char>& bytes, int64_t* width, int64_t* height)
{
    EXRVersion version;
    if (ParseEXRVersionFromMemory(&version, bytes.data(), bytes.size()) != TINYEXR_SUCCESS)
        return false;
    EXRHeader header;
    InitEXRHeader(&header);
    const char* error = nullptr;
    const bool parsed = ParseEXRHeaderFromMemory(&header, &version, bytes.data(), bytes.size(),
                                                 &error) == TINYEXR_SUCCESS;
    if (parsed) {
        const EXRBox2i& window = header.data_window;
        *width = int64_t{window.max_x} - window.min_x + 1;
        *height = int64_t{window.max_y} - window.min_y + 1;
    }
    // Also after a failure: the parser leaves what it allocated before it stopped.
    FreeEXRHeader(&header);
    if (error)
        FreeEXRErrorMessage(error);
    return parsed;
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
    // The loader allocates for the claimed size before it reads any pixel, and keeps what it
    // allocated when the pixel data turns out invalid: a file of a few bytes must not claim
    // more than an image the engine can hold.
    int64_t claimed_width = 0;
    int64_t claimed_height = 0;
    if (claimed_size(bytes, &claimed_width, &claimed_height) &&
        (claimed_width <= 0 || claimed_height <= 0 ||
         !DecodedPixels::size_allowed(claimed_width, claimed_height))) {
        tracef_error("loading %s failed: its size %lld x %lld is beyond what an image may hold.",
                     filename, static_cast<long long>(claimed_width),
                     static_cast<long long>(claimed_height));
        return false;
    }
    float* rgba = nullptr;
    int width = 0;
    int height = 0;
    const char* error = nullptr;
    const int status =
        LoadEXRFromMemory(&rgba, &width, &height, bytes.data(), bytes.size(), &error);
    if (status < 0) {
        if (error && error[0])
            tracef_error("loading %s failed: %s", filename, error);
        else
            tracef_error("loading %s failed.", filename);
        if (error)
            FreeEXRErrorMessage(error);
        std::free(rgba);
        return false;
    }
    const bool made = width > 0 && height > 0 &&
                      image->create(width, height, 1, PIXEL_FORMAT_RGBA_F32, false, true);
    if (made)
        std::memcpy(image->get_f32_ptr(), rgba, sizeof(float) * 4 * width * height);
    std::free(rgba);
    if (!made) {
        tracef_error("loading %s failed.", filename);
        return false;
    }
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
