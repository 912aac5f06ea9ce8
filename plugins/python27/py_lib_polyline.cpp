// The module kq_polyline: its rows are the library's table, host/script_docs/polyline.def.
#include "plugins/python27/py_lib_polyline.h"

#include "host/capi/capi_polyline.h"
#include "host/script_docs/polyline_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozPolyline::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/polyline.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
