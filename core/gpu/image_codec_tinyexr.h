// The built-in EXR image codec. Until it decodes images it answers false to every request.
#pragma once

#include "core/foundation/image_codec.h"

namespace vyk {

class ImageCodecTinyEXR : public ImageCodec {
public:
    ImageCodecTinyEXR();
    ~ImageCodecTinyEXR() override;

    bool load_image_from_file(Image* image, const char* filename, bool flag,
                              PIXEL_FORMAT format) override;
    bool load_image_from_memory(Image* image, unsigned char* data, size_t size, bool flag,
                                PIXEL_FORMAT format) override;
    bool save_image_to_file(Image* image, const char* filename, const char* options,
                            const char* options2) override;
    bool free_image_resources(Image* image) override;
};

}  // namespace vyk
