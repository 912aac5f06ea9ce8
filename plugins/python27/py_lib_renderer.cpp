#include "plugins/python27/py_lib_renderer.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozRenderer::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
