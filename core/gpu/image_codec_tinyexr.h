// The built-in image codec "tinyexr": reads OpenEXR files into RGBA float images. It neither
// reads from memory nor writes.
#pragma once

#include "core/plugin_api/image_codec.h"

namespace vyk {

class ImageCodecTinyEXR : public ImageCodec {
public:
    ImageCodecTinyEXR();
    ~ImageCodecTinyEXR() override;

    // The flag and the asked format are ignored: the image is always RGBA float.
    bool load_image_from_file(Image* image, const char* filename, bool flag,
                              PIXEL_FORMAT format) override;
    bool load_image_from_memory(Image* image, unsigned char* data, size_t size, bool flag,
                                PIXEL_FORMAT format) override;
    bool save_image_to_file(Image* image, const char* filename, const char* file_type,
                            const char* options) override;
    // The reader's pixels are copied at load, so nothing is left to free.
    bool free_image_resources(Image* image) override;
};

}  // namespace vyk
