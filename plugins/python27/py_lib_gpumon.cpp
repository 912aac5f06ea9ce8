#include "plugins/python27/py_lib_gpumon.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozGpumon::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
