// The module kq_physx3: its rows are the library's table, host/script_docs/physx3.def.
#include "plugins/python27/py_lib_physx3.h"

#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_actor_array.h"
#include "host/script_docs/physx3_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozPhysX3
#define PY_TABLE_FILE "host/script_docs/physx3.def"
#define PY_TABLE_LIBRARY physx3
#include "plugins/python27/py_table_rows.inc"
