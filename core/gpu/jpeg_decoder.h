// JPEG data from outside files decoded by libjpeg-turbo, a decoder made and continuously
// fuzzed for untrusted input: whatever the data holds, the answer is pixels or a refusal with
// the library's reason.
#pragma once

#include <cstddef>
#include <string>

#include "core/gpu/decoded_pixels.h"

namespace vyk {
namespace jpeg_decoder {

// Whether the data starts as a JPEG: a start-of-image marker, after as many fill bytes as come.
bool recognises(const unsigned char* data, size_t size);

// Decodes the data into `channels` channels (1 to 4) by the codecs' channel rule. False, with
// the reason in `error`, for data the library refuses, for any of its warnings (corrupt or
// missing data: its authors advise treating them as fatal), for an image larger than
// DecodedPixels allows and for a progressive file of more scans than any encoder writes.
bool decode(const unsigned char* data, size_t size, int channels, DecodedPixels* out,
            std::string* error);

}  // namespace jpeg_decoder
}  // namespace vyk
