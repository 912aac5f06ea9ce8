// The module kq_logiled: its rows are the library's table, host/script_docs/logiled.def.
#include "plugins/python27/py_lib_logiled.h"

#include "host/capi/capi_logiled.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozlogitechLedSdk::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/logiled.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
