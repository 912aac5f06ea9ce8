// The module kq_polyline: its rows are the library's table, host/script_docs/polyline.def.
#include "plugins/python27/py_lib_polyline.h"

#include "host/capi/capi_polyline.h"
#include "host/script_docs/polyline_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozPolyline
#define PY_TABLE_FILE "host/script_docs/polyline.def"
#define PY_TABLE_LIBRARY polyline
#include "plugins/python27/py_table_rows.inc"
