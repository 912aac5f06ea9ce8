// The module kq_opencl: its rows are the library's table, host/script_docs/opencl.def.
#include "plugins/python27/py_lib_opencl.h"

#include "host/capi/capi_opencl.h"
#include "host/script_docs/opencl_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozOpenCL
#define PY_TABLE_FILE "host/script_docs/opencl.def"
#define PY_TABLE_LIBRARY opencl
#include "plugins/python27/py_table_rows.inc"
