// The module kq_node: its rows are the library's table, host/script_docs/node.def.
#include "plugins/python27/py_lib_node.h"

#include <cstddef>

#include "host/capi/capi_object.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::TextOut;
using binding::UnsignedIndex;

namespace {

// Methods that answer to two names.
constexpr PyCFunction set_name = py_fn<qoz_node_set_name>;

constexpr const char* SET_NAME_DOC = "(node_id, name) - Sets the name of a node.";
constexpr const char* GET_NAME_DOC = "(node_id) - Gets the name of a node.";

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozNode
#define PY_TABLE_FILE "host/script_docs/node.def"
#define PY_TABLE_LIBRARY node
#include "plugins/python27/py_table_rows.inc"
