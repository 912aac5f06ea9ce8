// The kinds and adapters that kq_imgui's table (imgui.def) names, for both languages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/capi/capi_imgui.h"

namespace qoz {
namespace imgui_kinds {

// A failed creation reaches scripts as 4294967295, the 32-bit pattern of -1 read unsigned,
// which names no record when handed back.
constexpr unsigned long NO_INDEX_FOR_SCRIPTS = 4294967295ul;

inline unsigned long index_for_scripts(size_t index)
{
    return index == SIZE_MAX ? NO_INDEX_FOR_SCRIPTS : static_cast<unsigned long>(index);
}

// The creators of the records known by index, their index given through `index`.
inline void combo_box_create(const char* label, unsigned long* index)
{
    *index = index_for_scripts(qoz_imgui_combo_box_create(label));
}

inline void plotline_create(const char* label, unsigned long num_values, unsigned long* index)
{
    *index = index_for_scripts(qoz_imgui_plotline_create(label, num_values));
}

// A new record's index: Lua gives it as a number, whole; Python as an unsigned 32-bit int.
using NewIndex = binding::ByLanguage<binding::Out<unsigned long>,
                                     binding::OutAs<unsigned long, uint32_t>>;
// A plot line's value count: Lua reads a 32-bit count widened with its sign, so that -1 asks
// for too many and is refused; Python an unsigned 32-bit int.
using ValueCount = binding::ByLanguage<binding::SignedCount, binding::In<unsigned int>>;

}  // namespace imgui_kinds
}  // namespace qoz
