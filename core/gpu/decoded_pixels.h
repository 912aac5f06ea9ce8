// Pixels as an image decoder hands them over: 8-bit samples, rows top first, with the size
// limits every decoder of outside files applies before it allocates anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vyk {

struct DecodedPixels {
    // The largest side a texture can have on the GL implementations the engine runs on.
    static constexpr uint32_t MAX_SIDE = 16384;
    // 64 million pixels (256 MiB as RGBA): a header may claim any size, and the decoders
    // allocate for it before they find the data missing, so a few bytes must not claim more.
    static constexpr uint64_t MAX_PIXELS = uint64_t{1} << 26;
    // The working memory a decoder may take besides the pixels (progressive JPEG coefficients).
    static constexpr long MAX_DECODER_MEMORY = 512L << 20;

    static bool size_allowed(uint64_t w, uint64_t h)
    {
        return w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE && w * h <= MAX_PIXELS;
    }

    // Sizes the bytes; false when the memory is not there.
    bool resize(size_t size) noexcept;
    // Turns the pixels into `to` channels by the codecs' channel rule (channel_conversion.h);
    // false when the memory is not there.
    bool convert_channels(int to) noexcept;

    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;
    std::vector<unsigned char> bytes;
};

}  // namespace vyk
