#include "plugins/python27/py_lib_logiled.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozlogitechLedSdk::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
