// The module kq_window: its rows are the library's table, host/script_docs/window.def.
#include "plugins/python27/py_lib_window.h"

#include "host/capi/capi_window.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozWindow
#define PY_TABLE_FILE "host/script_docs/window.def"
#define PY_TABLE_LIBRARY window
#include "plugins/python27/py_table_rows.inc"
