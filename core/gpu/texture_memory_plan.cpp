#include "core/gpu/texture_memory_plan.h"

#include <algorithm>

#include "core/gpu/memory_refusal.h"

namespace vyk {

namespace {

constexpr uint64_t LARGEST_TEXEL = 16;

// By PIXEL_FORMAT code, 0 to 30: the larger of the CPU image's texel (the 16-bit float codes
// keep float data there) and the GL's; three 8-bit channels are kept as four by the GL.
constexpr uint8_t TEXEL_BYTES[] = {
    LARGEST_TEXEL,      // 0: no layout
    4, 4, 4, 4,         // 1 to 4: RGB, BGR, RGBA, BGRA
    12, 16, 4,          // 5 to 7: RGB, RGBA, R float
    12, 16, 4,          // 8 to 10: the same, 16-bit floats on the GL
    1, 2,               // 11, 12: R, RG
    4, 8, 16, 4, 8, 16, // 13 to 18: 32-bit integers of 1, 2 and 4 channels
    2, 4, 8, 2, 4, 8,   // 19 to 24: 16-bit integers
    1, 2, 4, 1, 2, 4,   // 25 to 30: 8-bit integers
};
constexpr int NUM_CODES = sizeof TEXEL_BYTES / sizeof TEXEL_BYTES[0];

uint64_t saturated_product(uint64_t a, uint64_t b)
{
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

uint64_t saturated_sum(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// Texels of a width x height image and, with mipmaps, of every level below it: each level
// halves both sides, never below 1, down to 1 x 1.
uint64_t texels_with_levels(uint64_t width, uint64_t height, bool mipmaps)
{
    uint64_t texels = saturated_product(width, height);
    if (!mipmaps || texels == 0)
        return texels;
    while (width > 1 || height > 1) {
        width = std::max<uint64_t>(width / 2, 1);
        height = std::max<uint64_t>(height / 2, 1);
        texels = saturated_sum(texels, saturated_product(width, height));
    }
    return texels;
}

}  // namespace

uint64_t TextureMemoryPlan::texel_bytes(TEXTURE_TYPE type, PIXEL_FORMAT format)
{
    const int code = static_cast<int>(format);
    if (code < 0 || code >= NUM_CODES)
        return LARGEST_TEXEL;
    const bool rgba8_on_gl = type == TEXTURE_TYPE_1D || type == TEXTURE_TYPE_CUBEMAP;
    if (rgba8_on_gl && (format == PIXEL_FORMAT_R_U8 || format == PIXEL_FORMAT_RG_U8))
        return 4;
    return TEXEL_BYTES[code];
}

TextureMemoryPlan TextureMemoryPlan::texture(TEXTURE_TYPE type, uint64_t width, uint64_t height,
                                             uint64_t images, PIXEL_FORMAT format)
{
    TextureMemoryPlan plan;
    plan.add(images, width, height, texel_bytes(type, format), 1,
             type != TEXTURE_TYPE_2D_RECTANGLE);
    return plan;
}

void TextureMemoryPlan::add(uint64_t images, uint64_t width, uint64_t height,
                            uint64_t texel_bytes, uint64_t samples, bool mipmaps)
{
    const uint64_t per_texel = saturated_product(texel_bytes, std::max<uint64_t>(samples, 1));
    const uint64_t bytes = saturated_product(
        saturated_product(texels_with_levels(width, height, mipmaps), images), per_texel);
    bytes_ = saturated_sum(bytes_, bytes);

    if (!description_.empty())
        description_ += " and ";
    if (images != 1)
        description_ += std::to_string(images) + " x ";
    description_ += std::to_string(width) + " x " + std::to_string(height) + " texels of " +
                    std::to_string(texel_bytes) + " bytes";
    if (samples > 1)
        description_ += " at " + std::to_string(samples) + " samples";
    if (mipmaps)
        description_ += " with their mipmaps";
}

bool TextureMemoryPlan::allowed(const char* subject, const char* kind, const char* holder) const
{
    if (fits())
        return true;
    log_memory_refusal(subject, kind, description_.c_str(), bytes_, LIMIT, holder);
    return false;
}

}  // namespace vyk
