// The module kq_leap: its rows are the library's table, host/script_docs/leap.def.
#include "plugins/python27/py_lib_leap.h"

#include "host/capi/capi_leap.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozLeapMotion
#define PY_TABLE_FILE "host/script_docs/leap.def"
#define PY_TABLE_LIBRARY leap
#include "plugins/python27/py_table_rows.inc"
