#include "plugins/python27/py_lib_leap.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozLeapMotion::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
