// The built-in image codec "stb": decodes the common 8-bit image files into 8-bit images
// and writes every image as a JPEG file.
#pragma once

#include "core/plugin_api/image_codec.h"

namespace vyk {

class ImageCodecStb : public ImageCodec {
public:
    // The JPEG writer's signature; the engine's own writer unless one is given.
    using JpegWriter = bool (*)(const char* filename, const void* pixels, int width, int height,
                                int components, int quality);

    explicit ImageCodecStb(JpegWriter writer = nullptr);
    ~ImageCodecStb() override;

    // The flag is ignored. The asked format picks the channels: 3 → RGBA, 11 → R, 12 → RG,
    // every other code RGB; rows stay top first.
    bool load_image_from_file(Image* image, const char* filename, bool flag,
                              PIXEL_FORMAT format) override;
    bool load_image_from_memory(Image* image, unsigned char* data, size_t size, bool flag,
                                PIXEL_FORMAT format) override;
    // Always JPEG, whatever the file type; options "quality_10" to "quality_100", else 90.
    bool save_image_to_file(Image* image, const char* filename, const char* file_type,
                            const char* options) override;
    bool free_image_resources(Image* image) override;

private:
    JpegWriter writer_;
};

}  // namespace vyk
