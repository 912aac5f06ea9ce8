// The bytes a texture or a render target will take, worked out in 64 bits from its sides, its
// layers or faces, the texel size of its pixel format, its mipmaps, its samples and every
// attachment, before anything of it is made; and the one limit that every creator of textures
// and render targets holds them to. A side within the GL's limit can still ask for gigabytes:
// 16384 x 16384 float texels are 4 GiB.
#pragma once

#include <cstdint>
#include <string>

#include "core/foundation/pixel_format.h"
#include "core/gpu/texture_type.h"

namespace vyk {

class TextureMemoryPlan {
public:
    // As much as one texture or one render target may take: a 4096 x 4096 float texture with
    // its mipmaps (341 MiB) and an 8192 x 8192 target with its depth (512 MiB) are made, and
    // the largest of them, with the CPU copy a texture keeps beside it, stays within a gigabyte.
    static constexpr uint64_t LIMIT = uint64_t{512} << 20;

    // The plan of a texture of `images` images (its layers, or its six faces) of width x height
    // texels of the format, with the mipmaps a later upload may make for it (a rectangle has
    // none).
    static TextureMemoryPlan texture(TEXTURE_TYPE type, uint64_t width, uint64_t height,
                                     uint64_t images, PIXEL_FORMAT format);

    // The most bytes a texel of the format takes in a texture of that kind, in the CPU image or
    // on the GL (1D and cube textures keep the 8-bit layouts of fewer than four channels as four
    // bytes there); 16, the largest, for a code of no layout.
    static uint64_t texel_bytes(TEXTURE_TYPE type, PIXEL_FORMAT format);

    // Adds `images` images of width x height texels of `texel_bytes` bytes, `samples` samples a
    // texel (0 and 1 both one), and with `mipmaps` every level below them down to 1 x 1. The
    // bytes saturate at the largest 64-bit value, which no limit lets through.
    void add(uint64_t images, uint64_t width, uint64_t height, uint64_t texel_bytes,
             uint64_t samples, bool mipmaps);

    uint64_t bytes() const { return bytes_; }
    bool fits() const { return bytes_ <= LIMIT; }
    // What was added, in the words of a log line: "6 x 4096 x 4096 texels of 16 bytes with
    // their mipmaps", the parts joined by "and".
    const std::string& description() const { return description_; }

    // True when the plan fits; else false with one error line that names `subject` (the
    // object or the call), the description, the bytes and the limit that `holder` ("a
    // texture") keeps (log_memory_refusal).
    bool allowed(const char* subject, const char* kind, const char* holder) const;

private:
    uint64_t bytes_ = 0;
    std::string description_;
};

}  // namespace vyk
