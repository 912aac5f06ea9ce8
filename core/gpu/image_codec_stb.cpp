#include "core/gpu/image_codec_stb.h"

namespace vyk {

ImageCodecStb::ImageCodecStb()
{
    set_type(PLUGIN_TYPE_IMAGE_CODEC);
    set_name("stb");
}

ImageCodecStb::~ImageCodecStb() = default;

bool ImageCodecStb::load_image_from_file(Image*, const char*, bool, PIXEL_FORMAT) { return false; }

bool ImageCodecStb::load_image_from_memory(Image*, unsigned char*, size_t, bool, PIXEL_FORMAT)
{
    return false;
}

bool ImageCodecStb::save_image_to_file(Image*, const char*, const char*, const char*) { return false; }

bool ImageCodecStb::free_image_resources(Image*) { return false; }

}  // namespace vyk
