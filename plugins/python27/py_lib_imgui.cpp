// The module kq_imgui: its rows are the library's table, host/script_docs/imgui.def.
#include "plugins/python27/py_lib_imgui.h"

#include "host/capi/capi_imgui.h"
#include "host/script_docs/imgui_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::TextOut;

namespace {

// Scripts give a window's size before its position, and no close button.
bool window_begin_in_script_order(const char* title, int width, int height, int x, int y,
                                  int flags, int pos_condition, int size_condition)
{
    return qoz_imgui_begin(title, x, y, width, height, flags, pos_condition, size_condition,
                           nullptr);
}

// The open flag goes in as the script's int and comes back as 1 while the window stays open,
// 0 once its close button shut it.
bool window_begin_with_open_flag(const char* title, int width, int height, int x, int y,
                                 int flags, int pos_condition, int size_condition, int open,
                                 int* still_open)
{
    int flag = open != 0 ? 1 : 0;
    const bool expanded = qoz_imgui_begin(title, x, y, width, height, flags, pos_condition,
                                          size_condition, &flag);
    *still_open = flag != 0 ? 1 : 0;
    return expanded;
}

void window_size(float* width, float* height)
{
    *width = qoz_imgui_get_window_width();
    *height = qoz_imgui_get_window_height();
}

// A widget's label; the rows without flags of their own pass 0.
using Label = In<const char*>;
using NoFlags = Fixed<0>;

// The same method under two names: input_text256_v2 takes no flags either.
constexpr PyCFunction input_text256 =
    py_fn_result<qoz_imgui_input_text256, Label, In<const char*>, NoFlags>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozImGui
#define PY_TABLE_FILE "host/script_docs/imgui.def"
#define PY_TABLE_LIBRARY imgui
#include "plugins/python27/py_table_rows.inc"
