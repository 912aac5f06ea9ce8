// The module kq_asus_aura: its rows are the library's table, host/script_docs/asus_aura.def.
#include "plugins/python27/py_lib_asus_aura.h"

#include "host/capi/capi_asus_aura.h"
#include "host/script_docs/asus_aura_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozAsusAura
#define PY_TABLE_FILE "host/script_docs/asus_aura.def"
#define PY_TABLE_LIBRARY asus_aura
#include "plugins/python27/py_table_rows.inc"
