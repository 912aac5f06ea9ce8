// The module kq_light: its rows are the library's table, host/script_docs/light.def.
#include "plugins/python27/py_lib_light.h"

#include "host/capi/capi_light.h"
#include "host/script_docs/light_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;

namespace {

constexpr const char* COLOUR_SETTER_DOC = "(light_id, r, g, b, a)";
constexpr const char* COLOUR_GETTER_DOC = "(light_id)";

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozLight
#define PY_TABLE_FILE "host/script_docs/light.def"
#define PY_TABLE_LIBRARY light
#include "plugins/python27/py_table_rows.inc"
