// The module kq_quorv: its rows are the library's table, host/script_docs/quorv.def.
#include "plugins/python27/py_lib_quorv.h"

#include "host/capi/capi_gpumon.h"
#include "host/script_docs/quorv_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozQuorv
#define PY_TABLE_FILE "host/script_docs/quorv.def"
#define PY_TABLE_LIBRARY quorv
#include "plugins/python27/py_table_rows.inc"
