// Interface of the image-codec plug-ins, through which the texture manager reads and
// writes image files.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"

namespace vyk {

class Image;
// Listed in full with the textures; a 32-bit code.
enum PIXEL_FORMAT : int;

class ImageCodec : public Plugin {
public:
    ImageCodec();
    ~ImageCodec() override;

    // The flag comes unchanged from the texture manager; the codec gives it its meaning.
    virtual bool load_image_from_file(Image* image, const char* filename, bool flag,
                                      PIXEL_FORMAT format) = 0;
    virtual bool load_image_from_memory(Image* image, unsigned char* data, size_t size, bool flag,
                                        PIXEL_FORMAT format) = 0;
    // The two option texts carry keywords such as "quality_90".
    virtual bool save_image_to_file(Image* image, const char* filename, const char* options,
                                    const char* options2) = 0;
    // Frees the pixels the codec allocated for the image and clears its pointer to them;
    // false when there are none.
    virtual bool free_image_resources(Image* image) = 0;
};

}  // namespace vyk
