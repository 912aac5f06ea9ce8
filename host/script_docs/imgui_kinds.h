// The kinds and adapters that kq_imgui's table (imgui.def) names, for both languages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/capi/capi_imgui.h"

namespace qoz {
namespace imgui_kinds {

// Scripts give a window's size before its position, and never a close button.
inline bool window_begin_in_script_order(const char* title, int width, int height, int x, int y,
                                         int flags, int pos_condition, int size_condition)
{
    return qoz_imgui_begin(title, x, y, width, height, flags, pos_condition, size_condition,
                           nullptr);
}

// The open flag goes in as the script's number and comes back as 1 while the window stays
// open, 0 once its close button shut it.
inline bool window_begin_with_open_flag(const char* title, int width, int height, int x, int y,
                                        int flags, int pos_condition, int size_condition,
                                        int open, int* still_open)
{
    int flag = open != 0 ? 1 : 0;
    const bool expanded = qoz_imgui_begin(title, x, y, width, height, flags, pos_condition,
                                          size_condition, &flag);
    *still_open = flag != 0 ? 1 : 0;
    return expanded;
}

inline void window_size(float* width, float* height)
{
    *width = qoz_imgui_get_window_width();
    *height = qoz_imgui_get_window_height();
}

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
