// The module kq_imagemagick: its rows are the library's table, host/script_docs/imagemagick.def.
#include "plugins/python27/py_lib_imagemagick.h"

#include "host/capi/capi_imagemagick.h"
#include "host/script_docs/imagemagick_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozImageMagick
#define PY_TABLE_FILE "host/script_docs/imagemagick.def"
#define PY_TABLE_LIBRARY imagemagick
#include "plugins/python27/py_table_rows.inc"
