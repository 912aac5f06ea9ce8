#include "plugins/python27/py_lib_rpi.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozRPi::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
