// The module kq_input: its rows are the library's table, host/script_docs/input.def.
#include "plugins/python27/py_lib_input.h"

#include "host/capi/capi_window.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozInput
#define PY_TABLE_FILE "host/script_docs/input.def"
#define PY_TABLE_LIBRARY input
#include "plugins/python27/py_table_rows.inc"
