// The module kq_leap: its rows are the library's table, host/script_docs/leap.def.
#include "plugins/python27/py_lib_leap.h"

#include "host/capi/capi_leap.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozLeapMotion::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/leap.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
