// The module kq_sqlite3: its rows are the library's table, host/script_docs/sqlite3.def.
#include "plugins/python27/py_lib_sqlite3.h"

#include "host/capi/capi_sqlite3.h"
#include "host/script_docs/sqlite3_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozSQLite3
#define PY_TABLE_FILE "host/script_docs/sqlite3.def"
#define PY_TABLE_LIBRARY sqlite3
#include "plugins/python27/py_table_rows.inc"
