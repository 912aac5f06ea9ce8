#include "plugins/python27/py_lib_gpu_buffer.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozGpuBuffer::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
