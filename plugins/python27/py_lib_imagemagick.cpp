// The module kq_imagemagick: its rows are the library's table, host/script_docs/imagemagick.def.
#include "plugins/python27/py_lib_imagemagick.h"

#include "host/capi/capi_imagemagick.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;
using binding::TextOut;

namespace {

// A texture operation on the current window: the plug-in's 1 or 0.
template <auto F, class... Kinds>
constexpr PyCFunction on_texture = py_fn_result<F, CurrentWindow, Kinds...>;

using Name = In<const char*>;
// Sizes and counts come as unsigned ints ("I") and reach the plug-in widened to 64 bits.
// Offsets the texture rows read as 64-bit longs ("l").
using LongOffset = In<long>;
// The file rows read their offsets as ints ("i"), widened with their sign.
using IntOffset = In<int>;
// The plug-in writes the format name into 64 bytes without being told their size.
using FormatName = TextOut<64>;
// The deskew threshold the scripts never give.
using NoThreshold = Fixed<0>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozImageMagick
#define PY_TABLE_FILE "host/script_docs/imagemagick.def"
#define PY_TABLE_LIBRARY imagemagick
#include "plugins/python27/py_table_rows.inc"
