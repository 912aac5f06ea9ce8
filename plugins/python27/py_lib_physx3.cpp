#include "plugins/python27/py_lib_physx3.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozPhysX3::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
