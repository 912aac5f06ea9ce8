// The module kq_nvg: its rows are the library's table, host/script_docs/nvg.def.
#include "plugins/python27/py_lib_nvg.h"

#include "host/capi/capi_nanovg.h"
#include "host/script_docs/nvg_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::ArgAt;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;

namespace {

template <int Index>
using FloatFrom = binding::ArgAtCounted<Index, Float>;

// text_draw(size, face, align, x, y, r, g, b, a, text): the export takes the colour before the
// position.
constexpr PyCFunction text_draw =
    py_fn<qoz_nanovg_text_draw, Float, Text, In<int>, FloatFrom<6>, FloatFrom<7>, FloatFrom<8>,
          FloatFrom<9>, FloatFrom<4>, FloatFrom<5>>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozNanoVG
#define PY_TABLE_FILE "host/script_docs/nvg.def"
#define PY_TABLE_LIBRARY nvg
#include "plugins/python27/py_table_rows.inc"
