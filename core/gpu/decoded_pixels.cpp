/*
 * Manages the byte storage of a decoded picture and reports lack of memory as false instead of an
 * exception.
 */
#include "core/gpu/decoded_pixels.h"

#include <new>

#include "core/gpu/channel_conversion.h"

namespace vyk {

bool DecodedPixels::resize(size_t size) noexcept
{
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool DecodedPixels::convert_channels(int to) noexcept
{
    if (to == channels)
        return true;
    const size_t count = size_t{width} * height;
    DecodedPixels converted;
    // Converting into a separate object leaves bytes and channels untouched if this allocation
    // fails.
    if (!converted.resize(count * to))
        return false;
    channel_conversion::convert(bytes.data(), channels, converted.bytes.data(), to, count);
    bytes.swap(converted.bytes);
    // Changed together with the bytes, since the next conversion reads them by this count.
    channels = to;
    return true;
}

}  // namespace vyk
