// PNG data from outside files decoded by libpng, a decoder made and continuously fuzzed for
// untrusted input: whatever the data holds, the answer is pixels or a refusal with the
// library's reason.
#pragma once

#include <cstddef>
#include <string>

#include "core/gpu/decoded_pixels.h"

namespace vyk {
namespace png_decoder {

// Whether the data starts with the PNG signature.
bool recognises(const unsigned char* data, size_t size);

// Decodes the data into `channels` channels (1 to 4) by the codecs' channel rule: palettes and
// low bit depths are expanded, a transparent colour (tRNS) becomes alpha, 16-bit samples keep
// their high byte. False, with the reason in `error`, for data the library refuses (CRC
// errors and data cut short included) and for an image larger than DecodedPixels allows.
bool decode(const unsigned char* data, size_t size, int channels, DecodedPixels* out,
            std::string* error);

}  // namespace png_decoder
}  // namespace vyk
