// The module kq_material: its rows are the library's table, host/script_docs/material.def.
#include "plugins/python27/py_lib_material.h"

#include "host/capi/capi_material.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozMaterial
#define PY_TABLE_FILE "host/script_docs/material.def"
#define PY_TABLE_LIBRARY material
#include "plugins/python27/py_table_rows.inc"
