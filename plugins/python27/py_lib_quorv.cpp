#include "plugins/python27/py_lib_quorv.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozQuorv::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
