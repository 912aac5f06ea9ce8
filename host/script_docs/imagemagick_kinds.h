// The kinds that kq_imagemagick's table (imagemagick.def) names, for both languages.
#pragma once

#include <cstdint>

#include "host/binding/binding_kinds.h"

namespace qoz {
namespace imagemagick_kinds {

// A size or count: Lua reads it as a 64-bit size, Python as an unsigned int widened to one.
using Size = binding::ByLanguage<binding::In<uint64_t>, binding::In<unsigned int>>;
// A file row's offset: Lua reads 64 bits, Python an int widened with its sign.
using FileOffset = binding::ByLanguage<binding::In<int64_t>, binding::In<int>>;
// A texture row's offset: 64 bits in both.
using TextureOffset = binding::In<int64_t>;
// The deskew threshold: Lua reads it, Python always hands the plug-in 0.
using DeskewThreshold = binding::ByLanguage<binding::In<double>, binding::Fixed<0>>;

}  // namespace imagemagick_kinds
}  // namespace qoz
