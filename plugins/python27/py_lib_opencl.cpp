#include "plugins/python27/py_lib_opencl.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozOpenCL::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
