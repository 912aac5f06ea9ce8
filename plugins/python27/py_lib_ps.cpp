// The module kq_ps: its rows are the library's table, host/script_docs/ps.def.
#include "plugins/python27/py_lib_ps.h"

#include "host/capi/capi_ps.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/ps_kinds.h"

#define PY_TABLE_CLASS PyLibQozParticleSystem
#define PY_TABLE_FILE "host/script_docs/ps.def"
#define PY_TABLE_LIBRARY ps
#include "plugins/python27/py_table_rows.inc"
