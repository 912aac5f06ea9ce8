// The module kq_font: its rows are the library's table, host/script_docs/font.def.
#include "plugins/python27/py_lib_font.h"

#include "host/capi/capi_font.h"
#include "host/script_docs/font_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozFont
#define PY_TABLE_FILE "host/script_docs/font.def"
#define PY_TABLE_LIBRARY font
#include "plugins/python27/py_table_rows.inc"
