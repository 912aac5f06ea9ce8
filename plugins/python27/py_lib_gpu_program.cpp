#include "plugins/python27/py_lib_gpu_program.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozGpuProgram::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
