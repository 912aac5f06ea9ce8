#include "core/gpu/image_codec_tinyexr.h"

#include <tinyexr.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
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

// What an EXR file's header says before any pixel is read: the width and height of its data
// window, or why it cannot be read. The loader parses the same header first and stops at the
// same place, but keeps what it parsed when it stops there, so it is not asked then.
struct HeaderCheck {
    bool read = false;
    int64_t width = 0;
    int64_t height = 0;
    std::string reason;
};

HeaderCheck check_header(const std::vector<unsigned char>& bytes)
{
    HeaderCheck check;
    EXRVersion version;
    const int status = ParseEXRVersionFromMemory(&version, bytes.data(), bytes.size());
    if (status != TINYEXR_SUCCESS) {
        check.reason = "Failed to parse EXR version. code(" + std::to_string(status) + ")";
        return check;
    }
    EXRHeader header;
    InitEXRHeader(&header);
    const char* error = nullptr;
    check.read = ParseEXRHeaderFromMemory(&header, &version, bytes.data(), bytes.size(),
                                          &error) == TINYEXR_SUCCESS;
    if (check.read) {
        const EXRBox2i& window = header.data_window;
        check.width = int64_t{window.max_x} - window.min_x + 1;
        check.height = int64_t{window.max_y} - window.min_y + 1;
    } else {
        check.reason = error && error[0] ? error : "its header cannot be read.";
    }
    // Also after a failure: the parser leaves what it allocated before it stopped.
    FreeEXRHeader(&header);
    if (error)
        FreeEXRErrorMessage(error);
    return check;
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
    const HeaderCheck header = check_header(bytes);
    if (!header.read) {
        tracef_error("loading %s failed: %s", filename, header.reason.c_str());
        return false;
    }
    // The loader allocates for the claimed size before it reads any pixel, and keeps what it
    // allocated when the pixel data turns out invalid: a file of a few bytes must not claim
    // more than an image the engine can hold.
    if (header.width <= 0 || header.height <= 0 ||
        !DecodedPixels::size_allowed(header.width, header.height)) {
        tracef_error("loading %s failed: its size %lld x %lld is beyond what an image may hold.",
                     filename, static_cast<long long>(header.width),
                     static_cast<long long>(header.height));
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
