// The kinds that kq_opencl's table (opencl.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace opencl_kinds {

// Platforms and devices are numbered from 0: Lua reads them as unsigned 32-bit ints, Python as
// ints ("i") whose bits the exports take as unsigned.
using ComputeIndex = binding::ByLanguage<binding::In<unsigned int>, binding::In<int>>;
// Counts and units: Lua gives them back as numbers, Python as ints.
using Count = binding::ByLanguage<binding::Out<unsigned int>, binding::OutAs<unsigned int, int>>;
// Each text has a cleared buffer of its own; the exports copy at most 127 characters.
using InfoText = binding::TextOut<128>;

}  // namespace opencl_kinds
}  // namespace qoz
