// The module kq_gpumon: its rows are the library's table, host/script_docs/gpumon.def.
#include "plugins/python27/py_lib_gpumon.h"

#include "host/capi/capi_gpumon.h"
#include "host/script_docs/gpumon_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozGpumon
#define PY_TABLE_FILE "host/script_docs/gpumon.def"
#define PY_TABLE_LIBRARY gpumon
#include "plugins/python27/py_table_rows.inc"
