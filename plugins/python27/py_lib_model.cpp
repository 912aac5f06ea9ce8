#include "plugins/python27/py_lib_model.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozModel::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
