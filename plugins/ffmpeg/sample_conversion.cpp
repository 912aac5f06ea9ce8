/*
 * Converts one decoded frame to interleaved signed 16-bit samples. Both paths look up the format's
 * row in FORMAT_ROWS, check the planes, then run one loop that calls the row's function for each
 * sample; they differ only in the gain and in the formats accepted. Nothing is kept between calls.
 * The size query uses the same row and plane check as the plain path, so both arrive at the same
 * byte count.
 */
#include "plugins/ffmpeg/sample_conversion.h"

#include <cstring>

namespace vyk {
namespace sample_conversion {

namespace {

// The volume as both paths apply it: 16-bit sources scale by the volume itself, the others by
// the 16-bit full scale times the volume, truncated to an integer.
struct Gain {
    float volume;
    int scale;
};

int16_t clamp16(double value)
{
    // Only NaN differs from itself. It becomes silence, as both range tests below would let it
    // through to an undefined integer conversion.
    if (!(value == value))
        return 0;
    if (value >= 32767.0)
        return 32767;
    if (value <= -32768.0)
        return -32768;
    return static_cast<int16_t>(value);  // truncated towards zero
}

template <typename T>
T read_sample(const uint8_t* at)
{
    // Copied as bytes, since the address need not be aligned for T.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

int16_t from_s16(const uint8_t* at, const Gain& gain)
{
    return clamp16(static_cast<float>(read_sample<int16_t>(at)) * gain.volume);
}

int16_t from_flt(const uint8_t* at, const Gain& gain)
{
    return clamp16(read_sample<float>(at) * static_cast<float>(gain.scale));
}

int16_t from_dbl(const uint8_t* at, const Gain& gain)
{
    return clamp16(read_sample<double>(at) * gain.scale);
}

// Integer arithmetic: 127 is silence, so 255 reaches 128/127 of full scale before the clamp.
int16_t from_u8(const uint8_t* at, const Gain& gain) { return clamp16((int(*at) - 127) * gain.scale / 127); }

struct FormatRow {
    AVSampleFormat format;
    int bytes;
    bool planar;
    bool threaded;  // the threaded path converts it too
    int16_t (*convert)(const uint8_t* at, const Gain& gain);
};

const FormatRow FORMAT_ROWS[] = {
    {AV_SAMPLE_FMT_S16, 2, false, true, from_s16},   {AV_SAMPLE_FMT_S16P, 2, true, true, from_s16},
    {AV_SAMPLE_FMT_FLT, 4, false, true, from_flt},   {AV_SAMPLE_FMT_FLTP, 4, true, true, from_flt},
    {AV_SAMPLE_FMT_U8, 1, false, true, from_u8},     {AV_SAMPLE_FMT_U8P, 1, true, true, from_u8},
    {AV_SAMPLE_FMT_DBL, 8, false, false, from_dbl},  {AV_SAMPLE_FMT_DBLP, 8, true, false, from_dbl},
};

const FormatRow* find_row(AVSampleFormat format)
{
    for (const FormatRow& row : FORMAT_ROWS)
        if (row.format == format)
            return &row;
    return nullptr;
}

// The planes the samples use, each present; 0 when the input cannot be read.
int usable_planes(const DecodedSamples& in, const FormatRow& row)
{
    if (!in.planes || in.plane_size <= 0 || in.channels < 1)
        return 0;
    // A packed plane already holds its channels interleaved, so it is walked as a single plane
    // whatever the channel count.
    const int planes = row.planar ? in.channels : 1;
    for (int c = 0; c < planes; ++c)
        if (!in.planes[c])
            return 0;
    return planes;
}

size_t convert(const DecodedSamples& in, const FormatRow* row, const Gain& gain, uint8_t* out,
               size_t capacity)
{
    if (!row || !out)
        return 0;
    const int planes = usable_planes(in, *row);
    const int per_plane = in.plane_size / row->bytes;
    size_t written = 0;
    for (int i = 0; i < per_plane; ++i) {
        for (int c = 0; c < planes; ++c) {
            // Tested per sample, so no half sample is written, though the output may end between
            // two channels.
            if (written + 2 > capacity)
                return written;
            const int16_t sample = row->convert(in.planes[c] + size_t(i) * row->bytes, gain);
            std::memcpy(out + written, &sample, 2);
            written += 2;
        }
    }
    return written;
}

}  // namespace

size_t convert_with_volume(const DecodedSamples& in, float volume, uint8_t* out, size_t capacity)
{
    const FormatRow* row = find_row(in.format);
    if (!row || !row->threaded)
        return 0;
    // Volume 0.5 gives 16383.5, cut to 16383. A volume above 1 stops at 32767 here, while from_s16
    // scales by the volume itself.
    const Gain gain = {volume, clamp16(double(volume) * 32767.0)};
    return convert(in, row, gain, out, capacity);
}

size_t convert_plain(const DecodedSamples& in, uint8_t* out, size_t capacity)
{
    return convert(in, find_row(in.format), Gain{1.0f, 32767}, out, capacity);
}

size_t plain_size(const DecodedSamples& in)
{
    const FormatRow* row = find_row(in.format);
    const int planes = row ? usable_planes(in, *row) : 0;
    // For 1024 stereo FLTP samples each plane has 4096 bytes: 4096 / 4 * 2 planes * 2 bytes =
    // 4096.
    return planes ? size_t(in.plane_size / row->bytes) * planes * 2 : 0;
}

}  // namespace sample_conversion
}  // namespace vyk
