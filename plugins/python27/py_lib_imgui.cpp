// The module kq_imgui: its rows are the library's table, host/script_docs/imgui.def.
#include "plugins/python27/py_lib_imgui.h"

#include "host/capi/capi_imgui.h"
#include "host/script_docs/imgui_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

namespace {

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
