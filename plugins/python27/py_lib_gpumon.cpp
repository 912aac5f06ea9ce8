// The module kq_gpumon: its rows are the library's table, host/script_docs/gpumon.def.
#include "plugins/python27/py_lib_gpumon.h"

#include "host/capi/capi_gpumon.h"
#include "host/script_docs/gpumon_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozGpumon::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/gpumon.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
