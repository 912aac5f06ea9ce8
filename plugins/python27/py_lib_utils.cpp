#include "plugins/python27/py_lib_utils.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozUtils::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
