// The module kq_opencl: its rows are the library's table, host/script_docs/opencl.def.
#include "plugins/python27/py_lib_opencl.h"

#include "host/capi/capi_opencl.h"
#include "host/script_docs/opencl_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozOpenCL::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/opencl.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
