#include "plugins/python27/py_lib_object.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozObject::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
