// The layer store of a 2D-array texture: one image per layer.
#pragma once

#include <cstdint>

namespace vyk {

class Image;

class TextureArray {
public:
    TextureArray();
    // Frees the layers still held.
    ~TextureArray();
    TextureArray(const TextureArray&) = delete;
    TextureArray& operator=(const TextureArray&) = delete;

    // Frees every layer's pixels and the layers themselves: no layers are left.
    void cleanup();

    Image* layers = nullptr;  // owned, num_layers of them
    uint64_t num_layers = 0;
};

}  // namespace vyk
