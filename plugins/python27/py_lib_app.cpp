// The module kq_app: its rows are the library's table, host/script_docs/app.def.
#include "plugins/python27/py_lib_app.h"

#include "host/capi/app_data.h"
#include "host/script_docs/app_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozApp
#define PY_TABLE_FILE "host/script_docs/app.def"
#define PY_TABLE_LIBRARY app
#include "plugins/python27/py_table_rows.inc"
