// The module kq_input: its rows are the library's table, host/script_docs/input.def.
#include "plugins/python27/py_lib_input.h"

#include "host/capi/capi_window.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozInput::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/input.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
