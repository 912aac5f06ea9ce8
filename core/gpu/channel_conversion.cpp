/*
 * Converts pixels between channel counts with one template that serves both 8-bit and 16-bit
 * samples. Each pixel is first read as red, green, blue and alpha, then written in the layout
 * asked for.
 */
#include "core/gpu/channel_conversion.h"

#include <cstring>
#include <limits>

namespace vyk {
namespace channel_conversion {

namespace {

template <typename T>
T grey_of(T r, T g, T b)
{
    // The weights add up to 256, so white stays white: 255 * 256 >> 8 is 255. Pure 8-bit red gives
    // 255 * 77 >> 8 = 76. The unsigned sum also fits 32 bits for 16-bit samples.
    return static_cast<T>((r * 77u + g * 150u + b * 29u) >> 8);
}

template <typename T>
void convert_samples(const T* src, int from, T* dst, int to, size_t count)
{
    if (from == to) {
        std::memcpy(dst, src, count * from * sizeof(T));
        return;
    }
    const bool grey_source = from < 3;
    const bool source_alpha = from == 2 || from == 4;
    for (size_t i = 0; i < count; ++i, src += from, dst += to) {
        const T r = src[0];
        const T g = grey_source ? src[0] : src[1];
        const T b = grey_source ? src[0] : src[2];
        // Alpha is the last channel of a 2 or 4 channel source.
        const T a = source_alpha ? src[from - 1] : std::numeric_limits<T>::max();
        if (to < 3) {
            dst[0] = grey_source ? r : grey_of(r, g, b);
        } else {
            dst[0] = r;
            dst[1] = g;
            dst[2] = b;
        }
        if (to == 2 || to == 4)
            dst[to - 1] = a;
    }
}

}  // namespace

void convert(const uint8_t* src, int from, uint8_t* dst, int to, size_t count)
{
    convert_samples(src, from, dst, to, count);
}

void convert(const uint16_t* src, int from, uint16_t* dst, int to, size_t count)
{
    convert_samples(src, from, dst, to, count);
}

}  // namespace channel_conversion
}  // namespace vyk
