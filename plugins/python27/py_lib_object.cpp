// The module kq_object: its rows are the library's table, host/script_docs/object.def.
#include "plugins/python27/py_lib_object.h"

#include "host/capi/capi_object.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::ArgAt;
using binding::CurrentWindow;
using binding::In;
using binding::NullPointer;
using binding::UnsignedIndex;

namespace {


template <int Index>
using IntFrom = binding::ArgAtCounted<Index, Int>;

// Methods bound under two names.
constexpr PyCFunction average_vertices_normal = py_fn<qoz_object_average_vertices_normal>;
constexpr PyCFunction set_object_position = py_fn<QOZ_C_Object_Set_Position>;
constexpr PyCFunction get_object_position = py_fn<qoz_object_get_position>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozObject
#define PY_TABLE_FILE "host/script_docs/object.def"
#define PY_TABLE_LIBRARY object
#include "plugins/python27/py_table_rows.inc"
