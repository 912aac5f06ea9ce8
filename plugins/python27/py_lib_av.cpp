#include "plugins/python27/py_lib_av.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozAV::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
