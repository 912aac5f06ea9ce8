#include "plugins/python27/py_lib_nvg.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozNanoVG::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
