#include "plugins/python27/py_lib_material.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozMaterial::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
