// The module kq_rpi: its rows are the library's table, host/script_docs/rpi.def.
#include "plugins/python27/py_lib_rpi.h"

#include "host/capi/capi_rpi.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozRPi::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/rpi.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
