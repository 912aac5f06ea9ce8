// The engine's JPEG file writer: baseline JPEG files from 8-bit pixels.
#pragma once

namespace vyk {

// Writes width × height pixels of `components` bytes each (1 grey, 3 RGB, 4 RGBA with the
// alpha left out), rows in stored order, at a quality of 1 to 100 (clamped). False for two
// components (JPEG has no grey-alpha form), a null or empty file name, null pixels, a size
// that is not positive, or a file that cannot be written.
bool jo_write_jpg(const char* filename, const void* pixels, int width, int height, int components,
                  int quality);

}  // namespace vyk
