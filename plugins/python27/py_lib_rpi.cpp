// The module kq_rpi: its rows are the library's table, host/script_docs/rpi.def.
#include "plugins/python27/py_lib_rpi.h"

#include "host/capi/capi_rpi.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozRPi
#define PY_TABLE_FILE "host/script_docs/rpi.def"
#define PY_TABLE_LIBRARY rpi
#include "plugins/python27/py_table_rows.inc"
