// The module kq_gpu_buffer: its rows are the library's table, host/script_docs/gpu_buffer.def.
#include "plugins/python27/py_lib_gpu_buffer.h"

#include "host/capi/capi_gpu_buffer.h"
#include "host/script_docs/gpu_buffer_kinds.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozGpuBuffer::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/gpu_buffer.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
