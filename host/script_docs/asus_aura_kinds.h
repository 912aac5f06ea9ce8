// The kinds that kq_asus_aura's table (asus_aura.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace asus_aura_kinds {

// Controller and LED indices: a 64-bit size in Lua; in Python "I", unsigned 32 bits, widened
// to the export's sizes.
using AuraIndex = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;

// Python's colour channel, read as a float ("f") and handed on as a byte: held to 0-255 first,
// NaN taken as 0, then truncated, so that no script value reaches an undefined conversion.
struct ChannelByte : binding::In<unsigned char> {
    template <class L>
    static unsigned char read(typename L::State state, int index)
    {
        const float value = L::arg_float(state, index);
        if (!(value > 0.0f))
            return 0;
        if (value >= 255.0f)
            return 255;
        return static_cast<unsigned char>(value);
    }
};
// Red, green and blue from three arguments, handed on in a row: Lua cuts each to its low 8
// bits, Python holds each to 0-255.
using Rgb = binding::ByLanguage<binding::NumberRow<binding::In<unsigned char>, 3>,
                                binding::NumberRow<ChannelByte, 3>>;

}  // namespace asus_aura_kinds
}  // namespace qoz
