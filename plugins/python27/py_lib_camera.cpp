#include "plugins/python27/py_lib_camera.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozCamera::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
