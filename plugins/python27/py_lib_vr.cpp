// The module kq_vr: its rows are the library's table, host/script_docs/vr.def.
#include "plugins/python27/py_lib_vr.h"

#include "host/capi/capi_vr.h"
#include "host/script_docs/vr_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozOpenVR
#define PY_TABLE_FILE "host/script_docs/vr.def"
#define PY_TABLE_LIBRARY vr
#include "plugins/python27/py_table_rows.inc"
