// The module kq_logiled: its rows are the library's table, host/script_docs/logiled.def.
#include "plugins/python27/py_lib_logiled.h"

#include "host/capi/capi_logiled.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozlogitechLedSdk
#define PY_TABLE_FILE "host/script_docs/logiled.def"
#define PY_TABLE_LIBRARY logiled
#include "plugins/python27/py_table_rows.inc"
