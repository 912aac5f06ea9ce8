// The kinds that kq_polyline's table (polyline.def) names, for both languages.
#pragma once

#include <cstdint>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace polyline_kinds {

// A vertex: four floats, as the polyline operations take one.
using Vector = binding::Floats<4>;
// A vertex count: Lua reads it as a 64-bit size, Python as an unsigned int widened.
using Count = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;
// A vertex index: Lua reads it as a 64-bit size; Python as an int whose 32 bits are widened
// without sign, so that -1 reads 2^32 - 1, past any polyline.
using VertexIndex = binding::ByLanguage<binding::In<unsigned long>, binding::UnsignedIndex>;

// Python's index of a wide line's newest point, -1 until the operation writes one, given back
// as its 32 bits unsigned: "no point" reaches the script as 4294967295.
struct PointIndexOut : binding::OutFrom<int, -1> {
    template <class L>
    static int push(typename L::State state, const int& value)
    {
        return binding::push_value<L>(state, static_cast<uint32_t>(value));
    }
};
// The newest point's index: Lua gives -1 for none, Python 4294967295.
using NewestPoint = binding::ByLanguage<binding::OutFrom<int, -1>, PointIndexOut>;

}  // namespace polyline_kinds
}  // namespace qoz
