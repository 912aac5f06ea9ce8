// The module kq_gpu_buffer: its rows are the library's table, host/script_docs/gpu_buffer.def.
#include "plugins/python27/py_lib_gpu_buffer.h"

#include "host/capi/capi_gpu_buffer.h"
#include "host/script_docs/gpu_buffer_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozGpuBuffer
#define PY_TABLE_FILE "host/script_docs/gpu_buffer.def"
#define PY_TABLE_LIBRARY gpu_buffer
#include "plugins/python27/py_table_rows.inc"
