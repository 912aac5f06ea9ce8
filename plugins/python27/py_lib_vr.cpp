#include "plugins/python27/py_lib_vr.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozOpenVR::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
