// The module kq_render_target: its rows are the library's table, host/script_docs/render_target.def.
#include "plugins/python27/py_lib_render_target.h"

#include "host/capi/capi_render_target.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/render_target_kinds.h"

#define PY_TABLE_CLASS PyLibQozRenderTarget
#define PY_TABLE_FILE "host/script_docs/render_target.def"
#define PY_TABLE_LIBRARY render_target
#include "plugins/python27/py_table_rows.inc"
