#include "plugins/python27/py_lib_skybox.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozSkybox::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
