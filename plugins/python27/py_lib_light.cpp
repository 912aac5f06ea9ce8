#include "plugins/python27/py_lib_light.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozLight::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
