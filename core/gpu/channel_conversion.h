// The channel rule of the image codecs: a decoded picture of 1 to 4 channels (grey, grey and
// alpha, RGB, RGBA) turned into the channel count the asked pixel format wants, by the rules
// the codec has always followed, so that a file decodes to the same bytes whatever decoder read
// it: grey is copied into every colour channel, colour becomes grey by (77 R + 150 G + 29 B) /
// 256 rounded down, a missing alpha is opaque and a dropped one is discarded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyk {
namespace channel_conversion {

// `count` pixels of `from` channels at `src` into `to` channels at `dst`; the buffers must not
// overlap.
void convert(const uint8_t* src, int from, uint8_t* dst, int to, size_t count);
// The same on 16-bit samples, where opaque is 65535: 16-bit files are converted before their
// samples are cut to 8 bits, as they always were.
void convert(const uint16_t* src, int from, uint16_t* dst, int to, size_t count);

}  // namespace channel_conversion
}  // namespace vyk
