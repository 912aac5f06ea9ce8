// The kinds that kq_gpumon's table (gpumon.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace gpumon_kinds {

// The number of GPUs: a number in Lua, an unsigned int in Python.
using GpuCount =
    binding::ByLanguage<binding::Out<unsigned long>, binding::OutAs<unsigned long, unsigned int>>;
// GPU and vertex indices: Lua reads them as 64-bit sizes, Python as unsigned ints widened.
using GpumonIndex = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;
// Python's simplified info has all its lines start at the same height, and its second graph
// style names no font, so it draws without its texts; Lua reads both from the script.
using LineStep = binding::ByLanguage<binding::In<int>, binding::Fixed<0>>;
using Font = binding::ByLanguage<binding::In<int>, binding::Fixed<0>>;

}  // namespace gpumon_kinds
}  // namespace qoz
