#include "core/gpu/image_codec_tinyexr.h"

namespace vyk {

ImageCodecTinyEXR::ImageCodecTinyEXR()
{
    set_type(PLUGIN_TYPE_IMAGE_CODEC);
    set_name("tinyexr");
    set_description("EXR image loader.");
}

ImageCodecTinyEXR::~ImageCodecTinyEXR() = default;

bool ImageCodecTinyEXR::load_image_from_file(Image*, const char*, bool, PIXEL_FORMAT) { return false; }

bool ImageCodecTinyEXR::load_image_from_memory(Image*, unsigned char*, size_t, bool, PIXEL_FORMAT)
{
    return false;
}

bool ImageCodecTinyEXR::save_image_to_file(Image*, const char*, const char*, const char*) { return false; }

bool ImageCodecTinyEXR::free_image_resources(Image*) { return false; }

}  // namespace vyk
