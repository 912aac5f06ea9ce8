/*
 * Frees a layer store: each layer's pixels first, then the array, so a second cleanup finds
 * nothing.
 */
#include "core/gpu/texture_array.h"

#include "core/gpu/image.h"

namespace vyk {

TextureArray::TextureArray() = default;

TextureArray::~TextureArray() { cleanup(); }

void TextureArray::cleanup()
{
    for (uint64_t i = 0; layers && i < num_layers; ++i)
        layers[i].cleanup();
    delete[] layers;
    layers = nullptr;
    num_layers = 0;
}

}  // namespace vyk
