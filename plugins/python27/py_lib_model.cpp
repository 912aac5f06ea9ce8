// The module kq_model: its rows are the library's table, host/script_docs/model.def.
#include "plugins/python27/py_lib_model.h"

#include "host/capi/capi_model.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/model_kinds.h"

#define PY_TABLE_CLASS PyLibQozModel
#define PY_TABLE_FILE "host/script_docs/model.def"
#define PY_TABLE_LIBRARY model
#include "plugins/python27/py_table_rows.inc"
