#include "core/gpu/jpeg_writer.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace vyk {

bool jo_write_jpg(const char* filename, const void* pixels, int width, int height, int components,
                  int quality)
{
    const bool supported = components == 1 || components == 3 || components == 4;
    if (!supported || !pixels || !filename || !filename[0] || width <= 0 || height <= 0)
        return false;
    // The underlying encoder reads 0 as "its default", not as the lowest quality.
    return stbi_write_jpg(filename, width, height, components, pixels,
                          std::clamp(quality, 1, 100)) != 0;
}

}  // namespace vyk
