// Decoded audio in FFmpeg's sample formats into what the audio devices play: signed 16-bit
// samples interleaved by channel. Results outside 16 bits are clamped.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace vyk {
namespace sample_conversion {

// One decoded frame's samples as FFmpeg lays them out.
struct DecodedSamples {
    // Plane c holds channel c of a planar format; plane 0 holds all channels of a packed one.
    const uint8_t* const* planes = nullptr;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    // The bytes of one plane without padding (what av_samples_get_buffer_size answers as line
    // size at alignment 1): for a packed format, the frame's whole data.
    int plane_size = 0;
    int channels = 0;
};

// The threaded path, scaled by the volume: S16, S16P, FLT, FLTP, U8 and U8P. Answers the bytes
// written; formats without a conversion here write none. Stops where `capacity` ends.
size_t convert_with_volume(const DecodedSamples& in, float volume, uint8_t* out, size_t capacity);
// The synchronous path, at full scale: the threaded path's formats and DBL and DBLP.
size_t convert_plain(const DecodedSamples& in, uint8_t* out, size_t capacity);
// The bytes convert_plain writes given room: what its caller allocates.
size_t plain_size(const DecodedSamples& in);

}  // namespace sample_conversion
}  // namespace vyk
